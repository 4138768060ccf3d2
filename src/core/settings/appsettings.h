#pragma once

#include "command/inputgesturetypes.h"
#include "command/mediaeventtypes.h"
#include "command/prompteractions.h"
#include "common/json.h"
#include "profile/profilemodes.h"
#include "properties/properties.h"
#include "settings/actionassignments.h"
#include "settings/applocale.h"
#include "settings/fullscreenmode.h"
#include "theme/appthemename.h"
#include "theme/thememode.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace kestrova {

// Everything the user sets once for the whole application. Fields are changed
// one by one and the whole object is stored again after every change. None in
// an optional field means "not set"; its readers decide what that means.
// Copies share `properties`: it is the level that documents inherit from.
struct AppSettings
{
    AppThemeName themeName = AppThemeName::blue;
    ThemeMode themeMode = ThemeMode::light;
    ActionAssignments actionAssignments = defaultActionAssignments();
    AppLocale locale;
    std::shared_ptr<Properties> properties = defaultProperties();
    std::optional<QString> lastEnteredHostId;
    std::optional<bool> lastEditorScriptSlidePanelOpened;
    std::optional<bool> lastPrompterMainSlidePanelOpened;
    std::optional<bool> lastPrompterLeftSlidePanelOpened;
    std::optional<bool> lastPrompterRightSlidePanelOpened;
    std::optional<bool> eulaAccepted;
    std::optional<bool> hideScrollingControlsWhenMinimized;
    std::optional<bool> syncEditorCursorWithPrompter;
    FullScreenMode fullScreenMode = FullScreenMode::no;
    std::optional<bool> lastPrompterRemoteLayoutShown;
    std::optional<bool> overridePrompterDisplay;
    std::optional<bool> overridePrompterControl;
    // The name of the screen the prompter opens on; none: the main window's screen.
    std::optional<QString> prompterScreenName;
    // The prompter follows the presenter's voice; none: off.
    std::optional<bool> followVoice;
    // The id of the microphone voice follow listens to; none: the system's default input.
    std::optional<QString> microphoneDevice;

    // The defaults of `edition`: the remote edition shows its remote layout.
    static AppSettings defaults(ProfileModes edition = ProfileModes::main);

    // Every key always written, in field order.
    Json toJson() const;
    // Throws std::runtime_error on a value of the wrong kind, an action name
    // that is not one ("Unsupported prompterAction: <key>") or a command record
    // that cannot be read; nothing is half-applied because a new object is built.
    static AppSettings fromJson(const Json &json, ProfileModes edition = ProfileModes::main);

    // A new "Settings" level with every property at its default.
    static std::shared_ptr<Properties> defaultProperties();
    static ActionAssignments defaultActionAssignments();

    static Json actionAssignmentsToJson(const ActionAssignments &assignments);
    // Action names are matched ignoring letter case; keys keep their stored
    // order and an action without a key has no inputs (defaults are not merged).
    static ActionAssignments actionAssignmentsFromJson(const Json &json);

    // Translation keys of the titles shown for actions and inputs, in display order.
    static const QList<std::pair<PrompterActions, QString>> &actionAssignmentTitleKeys();
    static const QList<std::pair<MediaEventTypes, QString>> &mediaInputTitleKeys();
    static const QList<std::pair<InputGestureTypes, QString>> &gestureInputTitleKeys();

    // The titles in the current language.
    static QList<std::pair<PrompterActions, QString>> actionAssignmentTitles();
    static QList<std::pair<MediaEventTypes, QString>> mediaInputTitles();
    static QList<std::pair<InputGestureTypes, QString>> gestureInputTitles();
};

} // namespace kestrova

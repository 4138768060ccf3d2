/*
 * Builds the application settings with their defaults and carries them to and from JSON. Reading
 * starts from the defaults of the edition and lays the stored values over them, so the way a key
 * is read decides what its absence yields: the default, none, or what a text parser makes of an
 * empty text. The input assignments have their own pair of converters, which toJson and fromJson
 * call for the nested object. The title functions stand apart: they keep fixed lists of
 * translation keys and turn them into text on request.
 */
#include "settings/appsettings.h"

#include "command/gestureinputcommand.h"
#include "command/jsonfields.h"
#include "command/keyboardinputcommand.h"
#include "command/logicalkeys.h"
#include "command/mediainputcommand.h"
#include "i18n/apptranslations.h"

#include <stdexcept>

namespace kestrova {

namespace {

constexpr std::string_view owner = "appSettings";

// Writes an unset value as null, which keeps it distinct from a stored false.
Json optionalToJson(const std::optional<bool> &value)
{
    return value ? Json(*value) : Json(nullptr);
}

// Shortens the default table below. The second constructor argument is fixed at false, so these
// defaults differ only in key, shift and alt: key(L::arrowUp, false, true) is arrow up with alt.
KeyboardInputCommand key(std::int64_t id, bool shift = false, bool alt = false)
{
    return KeyboardInputCommand(id, false, shift, alt);
}

// Keeps the order of the keys and pairs each value with its title. The translation is looked up on
// every call, so the result is a snapshot in the language of that moment.
template <typename E>
QList<std::pair<E, QString>> translated(const QList<std::pair<E, QString>> &keys)
{
    QList<std::pair<E, QString>> titles;
    titles.reserve(keys.size());
    for (const auto &[value, key] : keys)
        titles.append({value, AppTranslations::tr(key)});
    return titles;
}

} // namespace

AppSettings AppSettings::defaults(ProfileModes edition)
{
    AppSettings settings;
    // For the main edition the field stays none, not false, so its readers still see it as not
    // set.
    if (edition == ProfileModes::remote)
        settings.lastPrompterRemoteLayoutShown = true;
    return settings;
}

std::shared_ptr<Properties> AppSettings::defaultProperties()
{
    return Properties::settingsDefaults();
}

ActionAssignments AppSettings::defaultActionAssignments()
{
    using L = LogicalKeys;
    // One key serves several actions, told apart by the modifier: arrow up alone scrolls, with
    // shift it skips, with alt it goes to the start, and arrow down mirrors this. Left and right
    // need a modifier: shift moves between bookmarks, alt between scripts. A new default must not
    // repeat a combination already used here.
    return ActionAssignments{
        {PrompterActions::close, {key(L::escape)}},
        {PrompterActions::togglePause,
         {key(L::space), GestureInputCommand(InputGestureTypes::tap), MediaInputCommand(MediaEventTypes::eventPlayPause)}},
        {PrompterActions::scrollUp,
         {key(L::arrowUp), GestureInputCommand(InputGestureTypes::gestureUp),
          GestureInputCommand(InputGestureTypes::scrollWheelUp), MediaInputCommand(MediaEventTypes::eventVolumeUp)}},
        {PrompterActions::scrollDown,
         {key(L::arrowDown), GestureInputCommand(InputGestureTypes::gestureDown),
          GestureInputCommand(InputGestureTypes::scrollWheelDown), MediaInputCommand(MediaEventTypes::eventVolumeDown)}},
        {PrompterActions::skipUp, {key(L::arrowUp, true), MediaInputCommand(MediaEventTypes::eventNext)}},
        {PrompterActions::skipDown, {key(L::arrowDown, true), MediaInputCommand(MediaEventTypes::eventPrevious)}},
        {PrompterActions::toStart, {key(L::arrowUp, false, true)}},
        {PrompterActions::toEnd, {key(L::arrowDown, false, true)}},
        {PrompterActions::previousBookmark, {key(L::arrowLeft, true)}},
        {PrompterActions::nextBookmark, {key(L::arrowRight, true)}},
        {PrompterActions::previousScript, {key(L::arrowLeft, false, true)}},
        {PrompterActions::nextScript, {key(L::arrowRight, false, true)}},
    };
}

Json AppSettings::actionAssignmentsToJson(const ActionAssignments &assignments)
{
    Json json = Json::object();
    for (const auto &[action, commands] : assignments) {
        // An action without commands is still written, as an empty array, so reading it back gives
        // an entry with no inputs instead of no entry.
        Json list = Json::array();
        for (const BaseCommand &command : commands)
            list.push_back(command.toJson());
        json[std::string(enumName(action))] = std::move(list);
    }
    return json;
}

ActionAssignments AppSettings::actionAssignmentsFromJson(const Json &json)
{
    JsonFields::requireObject(json, "actionAssignments");
    ActionAssignments assignments;
    for (const auto &[name, list] : json.items()) {
        const std::optional<PrompterActions> action = enumFromName<PrompterActions>(std::string_view(name));
        // One unknown name fails the whole read; skipping it would silently lose the user's inputs
        // at the next save.
        if (!action)
            throw std::runtime_error("Unsupported prompterAction: " + name);
        if (!list.is_array())
            JsonFields::fail("actionAssignments", name, "must be an array");
        QList<BaseCommand> commands;
        commands.reserve(qsizetype(list.size()));
        for (const Json &command : list)
            commands.append(BaseCommand::fromJson(command));
        // Since letter case is ignored, "close" and "Close" are two JSON keys but one action.
        // Insert then keeps a single entry, at the place of the first key and with the commands of
        // the second.
        assignments.insert(*action, std::move(commands));
    }
    return assignments;
}

Json AppSettings::toJson() const
{
    Json json = Json::object();
    json["themeName"] = appThemeNameText(themeName).toStdString();
    json["themeMode"] = themeModeText(themeMode).toStdString();
    json["actionAssignments"] = actionAssignmentsToJson(actionAssignments);
    json["locale"] = locale.name().toStdString();
    // The pointer is followed without a check, so properties must not be null when the settings
    // are saved.
    json["properties"] = properties->toJson();
    json["lastEnteredHostId"] = lastEnteredHostId ? Json(lastEnteredHostId->toStdString()) : Json(nullptr);
    json["lastEditorScriptSlidePanelOpened"] = optionalToJson(lastEditorScriptSlidePanelOpened);
    json["lastPrompterMainSlidePanelOpened"] = optionalToJson(lastPrompterMainSlidePanelOpened);
    json["lastPrompterLeftSlidePanelOpened"] = optionalToJson(lastPrompterLeftSlidePanelOpened);
    json["lastPrompterRightSlidePanelOpened"] = optionalToJson(lastPrompterRightSlidePanelOpened);
    json["eulaAccepted"] = optionalToJson(eulaAccepted);
    json["hideScrollingControlsWhenMinimized"] = optionalToJson(hideScrollingControlsWhenMinimized);
    json["syncEditorCursorWithPrompter"] = optionalToJson(syncEditorCursorWithPrompter);
    // Stored by name, not by number, so renaming a mode changes what older stored settings mean,
    // while adding one does not.
    json["fullScreenMode"] = enumName(fullScreenMode);
    json["lastPrompterRemoteLayoutShown"] = optionalToJson(lastPrompterRemoteLayoutShown);
    json["overridePrompterDisplay"] = optionalToJson(overridePrompterDisplay);
    json["overridePrompterControl"] = optionalToJson(overridePrompterControl);
    json["prompterScreenName"] = prompterScreenName ? Json(prompterScreenName->toStdString()) : Json(nullptr);
    json["followVoice"] = optionalToJson(followVoice);
    json["microphoneDevice"] = microphoneDevice ? Json(microphoneDevice->toStdString()) : Json(nullptr);
    return json;
}

AppSettings AppSettings::fromJson(const Json &json, ProfileModes edition)
{
    JsonFields::requireObject(json, owner);
    // Starting from the edition's defaults matters for each key that is read under an "if" below:
    // when it is absent, the default stays.
    AppSettings settings = defaults(edition);
    // An absent text becomes an empty one. For the fields read through this lambda the parser
    // called on it picks the fallback, and the default set above is overwritten.
    const auto text = [&json](std::string_view key) {
        return fromStd(JsonFields::optionalString(json, key, owner).value_or(std::string()));
    };
    settings.themeName = appThemeNameFromText(text("themeName"));
    settings.themeMode = themeModeFromText(text("themeMode"));
    // A stored object replaces the whole default table. If it holds only "close", the other eleven
    // default actions end up without an entry.
    if (const Json *assignments = JsonFields::optionalJsonObject(json, "actionAssignments", owner))
        settings.actionAssignments = actionAssignmentsFromJson(*assignments);
    // Both parts are replaced together: a stored "de" gives the language "de" with an empty
    // country, not with the default "US".
    if (const auto locale = JsonFields::optionalString(json, "locale", owner))
        settings.locale = AppLocale::fromName(fromStd(*locale));
    if (const Json *properties = JsonFields::optionalJsonObject(json, "properties", owner))
        settings.properties = Properties::fromJson(*properties);
    if (const auto hostId = JsonFields::optionalString(json, "lastEnteredHostId", owner))
        settings.lastEnteredHostId = fromStd(*hostId);
    // The flags assigned without an "if" have none as their default in both editions, so
    // overwriting them with none for an absent key changes nothing.
    settings.lastEditorScriptSlidePanelOpened = JsonFields::optionalBool(json, "lastEditorScriptSlidePanelOpened", owner);
    settings.lastPrompterMainSlidePanelOpened = JsonFields::optionalBool(json, "lastPrompterMainSlidePanelOpened", owner);
    settings.lastPrompterLeftSlidePanelOpened = JsonFields::optionalBool(json, "lastPrompterLeftSlidePanelOpened", owner);
    settings.lastPrompterRightSlidePanelOpened =
        JsonFields::optionalBool(json, "lastPrompterRightSlidePanelOpened", owner);
    settings.eulaAccepted = JsonFields::optionalBool(json, "eulaAccepted", owner);
    settings.hideScrollingControlsWhenMinimized =
        JsonFields::optionalBool(json, "hideScrollingControlsWhenMinimized", owner);
    settings.syncEditorCursorWithPrompter = JsonFields::optionalBool(json, "syncEditorCursorWithPrompter", owner);
    // Passes "no" as the fallback, so a mode name that is not recognised does not stop the load,
    // unlike an unknown action name.
    settings.fullScreenMode = enumFromName(text("fullScreenMode"), FullScreenMode::no);
    // Needs the "if" because the remote edition's default is true. Without it, settings lacking
    // this key would reset the field to none; with it, true stays and only a stored true or false
    // replaces it.
    if (const auto shown = JsonFields::optionalBool(json, "lastPrompterRemoteLayoutShown", owner))
        settings.lastPrompterRemoteLayoutShown = shown;
    settings.overridePrompterDisplay = JsonFields::optionalBool(json, "overridePrompterDisplay", owner);
    settings.overridePrompterControl = JsonFields::optionalBool(json, "overridePrompterControl", owner);
    if (const auto screenName = JsonFields::optionalString(json, "prompterScreenName", owner))
        settings.prompterScreenName = fromStd(*screenName);
    settings.followVoice = JsonFields::optionalBool(json, "followVoice", owner);
    if (const auto device = JsonFields::optionalString(json, "microphoneDevice", owner))
        settings.microphoneDevice = fromStd(*device);
    return settings;
}

const QList<std::pair<PrompterActions, QString>> &AppSettings::actionAssignmentTitleKeys()
{
    // Built on the first call and kept for the run, so the returned reference stays valid. It
    // holds keys and not titles, so a change of language leaves it correct.
    static const QList<std::pair<PrompterActions, QString>> keys{
        {PrompterActions::close, QStringLiteral("prompterStopPrompter")},
        {PrompterActions::togglePause, QStringLiteral("prompterPanelTogglePause")},
        {PrompterActions::scrollUp, QStringLiteral("prompterPanelScrollUp")},
        {PrompterActions::scrollDown, QStringLiteral("prompterPanelScrollDown")},
        {PrompterActions::skipUp, QStringLiteral("prompterPanelSkipUp")},
        {PrompterActions::skipDown, QStringLiteral("prompterPanelSkipDown")},
        {PrompterActions::toStart, QStringLiteral("prompterPanelTopScript")},
        {PrompterActions::toEnd, QStringLiteral("prompterPanelBottomScript")},
        {PrompterActions::previousBookmark, QStringLiteral("prompterPanelPreviousBookmark")},
        {PrompterActions::nextBookmark, QStringLiteral("prompterPanelNextBookmark")},
        {PrompterActions::previousScript, QStringLiteral("prompterPanelPreviousScript")},
        {PrompterActions::nextScript, QStringLiteral("prompterPanelNextScript")},
    };
    return keys;
}

const QList<std::pair<MediaEventTypes, QString>> &AppSettings::mediaInputTitleKeys()
{
    static const QList<std::pair<MediaEventTypes, QString>> keys{
        {MediaEventTypes::eventPlayPause, QStringLiteral("actionAssignmentContentMediaInputPlayPause")},
        {MediaEventTypes::eventNext, QStringLiteral("actionAssignmentContentMediaInputNext")},
        {MediaEventTypes::eventPrevious, QStringLiteral("actionAssignmentContentMediaInputPrevious")},
        {MediaEventTypes::eventVolumeUp, QStringLiteral("actionAssignmentContentMediaInputVolumeUp")},
        {MediaEventTypes::eventVolumeDown, QStringLiteral("actionAssignmentContentMediaInputVolumeDown")},
    };
    return keys;
}

const QList<std::pair<InputGestureTypes, QString>> &AppSettings::gestureInputTitleKeys()
{
    // Also lists the secondary and tertiary taps, which no default assignment uses, so that they
    // have titles when a user assigns them.
    static const QList<std::pair<InputGestureTypes, QString>> keys{
        {InputGestureTypes::tap, QStringLiteral("actionAssignmentContentTagInputTap")},
        {InputGestureTypes::secondaryTap, QStringLiteral("actionAssignmentContentTagInputSecondaryTap")},
        {InputGestureTypes::tertiaryTap, QStringLiteral("actionAssignmentContentTagInputTertiaryTap")},
        {InputGestureTypes::gestureUp, QStringLiteral("actionAssignmentContentTagInputGestureUp")},
        {InputGestureTypes::gestureDown, QStringLiteral("actionAssignmentContentTagInputGestureDown")},
        {InputGestureTypes::scrollWheelUp, QStringLiteral("actionAssignmentContentTagInputScrollWheelUp")},
        {InputGestureTypes::scrollWheelDown, QStringLiteral("actionAssignmentContentTagInputScrollWheelDown")},
    };
    return keys;
}

QList<std::pair<PrompterActions, QString>> AppSettings::actionAssignmentTitles()
{
    // Returns a new list each time; a caller that keeps it must ask again after the language
    // changes.
    return translated(actionAssignmentTitleKeys());
}

QList<std::pair<MediaEventTypes, QString>> AppSettings::mediaInputTitles()
{
    return translated(mediaInputTitleKeys());
}

QList<std::pair<InputGestureTypes, QString>> AppSettings::gestureInputTitles()
{
    return translated(gestureInputTitleKeys());
}

} // namespace kestrova

#pragma once

#include "app/basecontroller.h"
#include "settings/appsettings.h"
#include "settingsscreen/settingsform.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace kestrova {

class GlobalController;

// The settings screen's changes to the application settings: theme, switches, frame mode
// and the application level of the properties. Each change is stored at once; a failed
// write is logged and reported by an error notice.
class SettingsController : public BaseController
{
    Q_OBJECT

public:
    using Switch = std::optional<bool> AppSettings::*;
    struct SwitchRow
    {
        QString labelKey;
        Switch field;
    };

    explicit SettingsController(GlobalController &global, QObject *parent = nullptr);

    GlobalController &global() const { return _global; }

    void setThemeName(AppThemeName name);
    void setThemeMode(ThemeMode mode);

    // The switches of the edition, in screen order; absent values count as off.
    static QList<SwitchRow> switchRows(ProfileModes edition);
    bool switchValue(Switch field) const;
    void setSwitch(Switch field, bool value);

    static QList<std::pair<FullScreenMode, QString>> fullScreenModeChoices();
    // Throws "Unexpected fullScreenMode: <value>" for a mode outside the four.
    static QString fullScreenModeLabel(FullScreenMode mode);
    void setFullScreenMode(FullScreenMode mode);

    // The properties form of the application level: the remote edition leaves out the editor
    // section and disables the prompter sections whose override switch is off.
    static SettingsForm::Options formOptions(ProfileModes edition, const AppSettings &settings);
    // The form changed a property of the application level.
    void propertyChanged(const QString &key);

private:
    void persist(bool redraw);

    GlobalController &_global;
};

} // namespace kestrova

/*
 * Applies the settings screen's choices to the application settings held by GlobalController and
 * stores them. The setters change the shared settings first and then call persist(), whose
 * argument says whether a redraw is requested. The static methods supply the rows, labels and form
 * options the screen shows, depending on the edition where it matters.
 */
#include "settingsscreen/settingscontroller.h"

#include "app/globalcontroller.h"
#include "i18n/apptranslations.h"

namespace kestrova {

SettingsController::SettingsController(GlobalController &global, QObject *parent)
    : BaseController(parent),
      _global(global)
{
}

void SettingsController::setThemeName(AppThemeName name)
{
    // changeTheme() takes name and mode together, so the half that is not changing is passed on
    // from the current settings.
    _global.changeTheme(name, _global.appSettings.themeMode, false);
    persist(false);
}

void SettingsController::setThemeMode(ThemeMode mode)
{
    _global.changeTheme(_global.appSettings.themeName, mode, false);
    persist(false);
}

// Each row pairs a key with a pointer to a settings member, so switchValue() and setSwitch() serve
// any row without a case of their own. The remote edition gets four rows, others two.
QList<SettingsController::SwitchRow> SettingsController::switchRows(ProfileModes edition)
{
    QList<SwitchRow> rows{
        {QStringLiteral("hideScrollingControlsWhenMinimized"), &AppSettings::hideScrollingControlsWhenMinimized},
        {QStringLiteral("syncEditorCursorWithPrompter"), &AppSettings::syncEditorCursorWithPrompter},
    };
    if (edition == ProfileModes::remote) {
        rows.append({QStringLiteral("overridePrompterDisplay"), &AppSettings::overridePrompterDisplay});
        rows.append({QStringLiteral("overridePrompterControl"), &AppSettings::overridePrompterControl});
    }
    return rows;
}

bool SettingsController::switchValue(Switch field) const
{
    // A setting that was never set reads as off.
    return (_global.appSettings.*field).value_or(false);
}

void SettingsController::setSwitch(Switch field, bool value)
{
    _global.appSettings.*field = value;
    persist(true);
}

QList<std::pair<FullScreenMode, QString>> SettingsController::fullScreenModeChoices()
{
    QList<std::pair<FullScreenMode, QString>> choices;
    for (const FullScreenMode mode : {FullScreenMode::no, FullScreenMode::fullWidth, FullScreenMode::fourByThree,
                                      FullScreenMode::sixteenByNine})
        choices.append({mode, fullScreenModeLabel(mode)});
    return choices;
}

QString SettingsController::fullScreenModeLabel(FullScreenMode mode)
{
    switch (mode) {
    case FullScreenMode::no:
        return AppTranslations::tr(QStringLiteral("fullScreenModeValueNo"));
    case FullScreenMode::fullWidth:
        return AppTranslations::tr(QStringLiteral("fullScreenModeValueFullWidth"));
    case FullScreenMode::fourByThree:
        return AppTranslations::tr(QStringLiteral("fullScreenModeValueFourByThree"));
    case FullScreenMode::sixteenByNine:
        return AppTranslations::tr(QStringLiteral("fullScreenModeValueSixteenByNine"));
    }
    // Reached only by a value outside the enumerators, for example a number cast to the type.
    throw std::runtime_error("Unexpected fullScreenMode: " + std::to_string(int(mode)));
}

void SettingsController::setFullScreenMode(FullScreenMode mode)
{
    // Called for its exception alone: an unknown mode throws here, before the settings are touched
    // or stored.
    fullScreenModeLabel(mode);
    _global.appSettings.fullScreenMode = mode;
    persist(true);
}

SettingsForm::Options SettingsController::formOptions(ProfileModes edition, const AppSettings &settings)
{
    SettingsForm::Options options;
    if (edition == ProfileModes::remote) {
        options.hideEditorDisplay = true;
        // The remote edition's prompter rows stay disabled until the matching override is switched
        // on; an unset override counts as off.
        options.prompterDisplayDisabled = !settings.overridePrompterDisplay.value_or(false);
        options.prompterControlDisabled = !settings.overridePrompterControl.value_or(false);
    }
    return options;
}

void SettingsController::propertyChanged(const QString &key)
{
    Q_UNUSED(key);
    // The form redraws its own row; the screen stays as it is.
    persist(false);
}

// Failures to store end here, so the setters return normally either way, and the new value stays
// in the settings in memory.
void SettingsController::persist(bool redraw)
{
    try {
        _global.persistAppSettings(redraw);
    } catch (const std::exception &error) {
        // The user has been told already.
        GlobalController::appLogger().e(QString::fromUtf8(error.what()));
    }
}

} // namespace kestrova

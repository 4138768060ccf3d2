/*
 * Keeps a combo box in step with the connected screens, the interface language and the stored
 * screen name. Each of these changes runs rebuild(), which empties the list and derives the
 * entries and the selection from the settings again.
 */
#include "settings/prompterscreenfield.h"

#include "app/globalcontroller.h"
#include "i18n/apptranslations.h"
#include "i18n/languagewatcher.h"
#include "settings/devicechoicesetting.h"

#include <QGuiApplication>
#include <QScreen>

namespace kestrova {

PrompterScreenField::PrompterScreenField(GlobalController &controller, QWidget *parent)
    : QComboBox(parent),
      _controller(controller)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setAccessibleName(AppTranslations::tr(QStringLiteral("prompterScreen")));
    rebuild();
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &PrompterScreenField::rebuild);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &PrompterScreenField::rebuild);
    connect(LanguageWatcher::instance(), &LanguageWatcher::languageChanged, this, &PrompterScreenField::rebuild);
    // Only the user's choice is stored, never a rebuild's selection.
    connect(this, &QComboBox::activated, this, &PrompterScreenField::choose);
}

std::optional<QString> PrompterScreenField::value() const
{
    const QVariant data = currentData();
    return data.isNull() ? std::nullopt : std::optional<QString>(data.toString());
}

QString PrompterScreenField::screenText(const QScreen *screen)
{
    // The geometry is in device-independent pixels: 1280 × 720 at a ratio of 1.5 is shown as 1920
    // × 1080.
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
    return QStringLiteral("%1 (%2 × %3)").arg(screen->name()).arg(size.width()).arg(size.height());
}

void PrompterScreenField::rebuild()
{
    const std::optional<QString> &chosen = _controller.appSettings.prompterScreenName;
    clear();
    addItem(AppTranslations::tr(QStringLiteral("prompterScreenSameAsMainWindow")), QVariant());
    bool chosenListed = false;
    for (QScreen *screen : QGuiApplication::screens()) {
        // A screen without a name cannot be found again.
        if (screen->name().isEmpty())
            continue;
        addItem(screenText(screen), screen->name());
        // Comparing a name with an empty optional is false, so nothing is marked as listed when no
        // screen is chosen.
        chosenListed = chosenListed || screen->name() == chosen;
        // Every rebuild passes here again for the same screens. The unique connection keeps one
        // resize from running rebuild() several times.
        connect(screen, &QScreen::geometryChanged, this, &PrompterScreenField::rebuild, Qt::UniqueConnection);
    }
    if (chosen && !chosenListed)
        addItem(AppTranslations::tr(QStringLiteral("prompterScreenNotConnected"), {*chosen}), *chosen);
    // The stored name is in the list by now, either as a connected screen or as the extra entry
    // above.
    setCurrentIndex(chosen ? findData(*chosen) : 0);
}

void PrompterScreenField::choose(int index)
{
    // A disconnected choice given up leaves the list.
    if (DeviceChoiceSetting::store(_controller, &AppSettings::prompterScreenName, itemData(index)))
        rebuild();
}

} // namespace kestrova

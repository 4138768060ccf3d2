/*
 * Builds the row of prompter controls: close button, indicators, an optional layout switch and the
 * voice toggle. Hovering a button does not change it directly: the handler writes the opacity into
 * the controller and marks it dirty, and the watch registered for that mark copies the value back
 * to the icon. Clicks go to the controller as commands, or into the app settings for the layout
 * switch.
 */
#include "prompter/promptercontrolbox.h"

#include "app/globalcontroller.h"
#include "command/panelinputcommand.h"
#include "i18n/apptranslations.h"
#include "prompter/followvoicetoggle.h"
#include "prompter/prompterbutton.h"
#include "prompter/promptercontroller.h"
#include "prompter/prompterindicators.h"
#include "profile/platformhelper.h"
#include "theme/appthemes.h"

#include <QHBoxLayout>
#include <QPointer>

#include <algorithm>

namespace kestrova {

namespace {

constexpr double hoveredOpacity = 1.0;
constexpr double restingOpacity = 0.2;

} // namespace

QColor PrompterControlBox::buttonColor(const QColor &background)
{
    // A white background has luminance 1 and gets black icons, a black one has 0 and gets white;
    // exactly 0.5 gets white.
    return AppThemes::relativeLuminance(background) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

PrompterControlBox::PrompterControlBox(PrompterController &controller, GlobalController &global,
                                       bool remoteLayoutShown, QWidget *parent)
    : QWidget(parent),
      _closeButton(new PrompterButton(MaterialIcon::cancel, this)),
      _alignsToEnd(PlatformHelper::isMacOS() && PlatformHelper::isNativeDesktop())
{
    const QColor color = buttonColor(controller.backgroundColor);
    // The handlers below are stored and run later, so each checks this pointer in case the
    // controller has gone by then.
    const QPointer<PrompterController> guard(&controller);

    _closeButton->setIconColor(color);
    _closeButton->setIconOpacity(controller.closeButtonOpacity);
    _closeButton->setToolTip(controller.getKeyboardShortcutTooltip(PrompterActions::close));
    _closeButton->onHover = [guard](bool hovered) {
        if (!guard)
            return;
        guard->closeButtonOpacity = hovered ? hoveredOpacity : restingOpacity;
        // The id must match the one the watch below is registered with, or the new opacity would
        // not reach the icon.
        guard->updateMarkDirty({PrompterController::widgetIdCloseButtonOpacityDirty});
    };
    connect(_closeButton, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->handleInput(PanelInputCommand(PrompterActions::close));
    });
    controller.watch(_closeButton, [this, guard] {
        if (guard)
            _closeButton->setIconOpacity(guard->closeButtonOpacity);
    }, PrompterController::widgetIdCloseButtonOpacityDirty);

    QList<QWidget *> row;
    // On a host the row holds just the voice toggle beside the close button.
    if (controller.prompterMode() != PrompterModes::host) {
        _indicators = new PrompterIndicators(controller, global.themeData(), this);
        row.append(_indicators);
        if (GlobalController::appProfile().profileMode == ProfileModes::remote || global.developerMode) {
            _switchButton = new PrompterButton(remoteLayoutShown ? MaterialIcon::tv : MaterialIcon::dragHandle, this);
            _switchButton->setIconColor(color);
            _switchButton->setIconOpacity(controller.switchRemoteButtonOpacity);
            _switchButton->setToolTip(AppTranslations::tr(remoteLayoutShown
                                                              ? QStringLiteral("prompterRemoteSwitchToGesture")
                                                              : QStringLiteral("prompterRemoteSwitchToStandard")));
            _switchButton->onHover = [guard](bool hovered) {
                if (!guard)
                    return;
                guard->switchRemoteButtonOpacity = hovered ? hoveredOpacity : restingOpacity;
                guard->updateMarkDirty({PrompterController::widgetIdSwitchRemoteButtonOpacityDirty});
            };
            // remoteLayoutShown is a copy taken at construction, as are the icon and tooltip
            // chosen from it. Repeated clicks on one box therefore store the same value, and
            // showing the other state takes a new box.
            connect(_switchButton, &QAbstractButton::clicked, this, [guard, &global, remoteLayoutShown] {
                global.appSettings.lastPrompterRemoteLayoutShown = !remoteLayoutShown;
                // A failed save is only logged: the setting is already changed in memory and the
                // layout is still marked dirty below.
                try {
                    global.persistAppSettings();
                } catch (const std::exception &error) {
                    GlobalController::appLogger().e(QString::fromUtf8(error.what()));
                }
                if (guard)
                    guard->updateMarkDirty({PrompterController::widgetIdRemoteLayoutVisibleDirty});
            });
            controller.watch(_switchButton, [this, guard] {
                if (guard)
                    _switchButton->setIconOpacity(guard->switchRemoteButtonOpacity);
            }, PrompterController::widgetIdSwitchRemoteButtonOpacityDirty);
            row.append(_switchButton);
        }
    }

    // The host listens (its microphone is by the presenter); a controller's toggle switches the host's.
    row.append(new FollowVoiceToggle(controller, global, color, this));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    if (_alignsToEnd) {
        // macOS keeps its window buttons at the left: the close button goes to the right end.
        std::reverse(row.begin(), row.end());
        for (QWidget *widget : std::as_const(row))
            layout->addWidget(widget, 0, Qt::AlignVCenter);
        layout->addWidget(_closeButton, 0, Qt::AlignVCenter);
    } else {
        layout->addWidget(_closeButton, 0, Qt::AlignVCenter);
        for (QWidget *widget : std::as_const(row))
            layout->addWidget(widget, 0, Qt::AlignVCenter);
    }
    // Sizes the box to the finished row, so it has to follow the last addWidget.
    adjustSize();
}

} // namespace kestrova

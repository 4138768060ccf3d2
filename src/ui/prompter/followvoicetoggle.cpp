/*
 * Draws a checkable button with a level meter and ties it to the controller's VoiceFollowSwitch. A
 * click is passed to the switch, and the button then shows what the switch reports, which later
 * changed signals keep up to date. Except in controller mode, the choice is also written to the
 * app settings and applied again when the next toggle is built.
 */
#include "prompter/followvoicetoggle.h"

#include "app/globalcontroller.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "prompter/promptercontroller.h"
#include "theme/appthemecolors.h"
#include "voice/voicefollowswitch.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace kestrova {

namespace {

constexpr int meterWidth = 6;
constexpr int togglePadding = 8;
constexpr int toggleHeight = 32;

QString problemText(VoiceFollowProblem problem)
{
    switch (problem) {
    case VoiceFollowProblem::noMicrophone:
        return AppTranslations::tr(QStringLiteral("followVoiceNoMicrophone"));
    case VoiceFollowProblem::modelNotInstalled:
        return AppTranslations::tr(QStringLiteral("followVoiceModelNotInstalled"));
    case VoiceFollowProblem::unsupportedLanguage:
        return AppTranslations::tr(QStringLiteral("followVoiceUnsupportedLanguage"));
    }
    return {};
}

} // namespace

FollowVoiceToggle::FollowVoiceToggle(PrompterController &controller, GlobalController &global, const QColor &color,
                                     QWidget *parent)
    : QAbstractButton(parent), _color(color)
{
    setCheckable(true);
    setText(AppTranslations::tr(QStringLiteral("followVoice")));
    setToolTip(AppTranslations::tr(QStringLiteral("followVoiceLevel")));
    setFocusPolicy(Qt::NoFocus); // keys belong to the prompter
    VoiceFollowSwitch &voice = VoiceFollowSwitch::of(controller);
    const QPointer<VoiceFollowSwitch> guard(&voice);
    // A controller's toggle shows and asks its host; the setting is the listening device's own.
    const bool listensHere = controller.prompterMode() != PrompterModes::controller;
    // Holds global by reference and is copied into the connections below, so global must outlive
    // this widget. When saving fails, the error is logged and the setting stays changed in memory.
    const auto persist = [&global](bool on) {
        global.appSettings.followVoice = on;
        try {
            global.persistAppSettings();
        } catch (const std::exception &error) {
            GlobalController::appLogger().e(QString::fromUtf8(error.what()));
        }
    };
    voice.setDeviceId(global.appSettings.microphoneDevice.value_or(QString()).toUtf8());
    // clicked comes from the user and not from setChecked, so the corrections of the check mark
    // here and in the changed handler never save the setting or switch again.
    connect(this, &QAbstractButton::clicked, this, [this, guard, persist, listensHere](bool checked) {
        if (listensHere)
            persist(checked);
        if (!guard)
            return;
        guard->setOn(checked);
        // Shows the state, not the wish: a host asked has not answered yet.
        setChecked(guard->isOn());
    });
    // A request that arrives through the switch is saved like a click, but only where this device
    // listens.
    if (listensHere)
        connect(&voice, &VoiceFollowSwitch::peerRequested, this, persist);
    connect(&voice, &VoiceFollowSwitch::changed, this, [this, guard] {
        setChecked(guard && guard->isOn());
        update();
    });
    connect(&voice, &VoiceFollowSwitch::levelChanged, this, [this](double level) {
        _level = level;
        update();
    });
    connect(&voice, &VoiceFollowSwitch::unavailable, this, [](VoiceFollowProblem problem) {
        MiscHelper::showSnackbar(problemText(problem), MiscHelperSnackbarTypes::error);
    });
    // Picks up a state reached before the connections above existed.
    setChecked(voice.isOn());
    // Comes last, so that the device id is already set and the handlers for changed and
    // unavailable are connected when the switch turns on.
    if (listensHere && global.appSettings.followVoice.value_or(false) && !voice.isOn())
        voice.setOn(true);
}

QSize FollowVoiceToggle::sizeHint() const
{
    // Three paddings: left of the text, between text and meter, and right of the meter. Text 80
    // wide gives 80 + 24 + 6 = 110; paintEvent then centres it in the 88 pixels from 8 to 96,
    // where the meter begins.
    return {fontMetrics().horizontalAdvance(text()) + 3 * togglePadding + meterWidth, toggleHeight};
}

void FollowVoiceToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = toggleHeight / 2.0 - 2;
    // A dim backing of the opposite tone, so its words read while script text passes under.
    QColor backing = AppThemeColors::textOn(_color);
    backing.setAlphaF(0.6f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(backing);
    painter.drawRoundedRect(frame, radius, radius);
    QColor tint = _color;
    // When unchecked the fill is fully transparent, which leaves the backing and the outline.
    tint.setAlphaF(isChecked() ? 0.35f : 0.0f);
    painter.setBrush(tint);
    painter.setPen(QPen(_color, 1.5));
    painter.drawRoundedRect(frame, radius, radius);
    painter.drawText(QRectF(togglePadding, 0, width() - 2 * togglePadding - meterWidth, toggleHeight),
                     Qt::AlignCenter, text());
    // The meter: a track, filled from the bottom by the level while listening.
    const QRectF track(width() - togglePadding - meterWidth, 6, meterWidth, toggleHeight - 12);
    QColor trackColor = _color;
    trackColor.setAlphaF(0.3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRect(track);
    if (isChecked()) {
        painter.setBrush(_color);
        // The track is 20 high and ends at y = 26, so a level of 0.25 fills 5 pixels, from 21
        // down. The clamp keeps levels outside 0 to 1 within the track.
        const double filled = track.height() * std::clamp(_level, 0.0, 1.0);
        painter.drawRect(QRectF(track.left(), track.bottom() - filled, track.width(), filled));
    }
}

} // namespace kestrova

/*
 * Puts together the whole page shown while the prompter is not running, and does so once, in the
 * constructor. The controller's mode and set-up state are read there and decide the visual, the
 * message and whether there is a restart button; nothing here follows later changes, so another
 * state needs a new view. Button clicks go back to the controller, and a resize only turns the row
 * of buttons.
 */
#include "prompter/prompterloadingview.h"

#include "app/globalcontroller.h"
#include "command/panelinputcommand.h"
#include "i18n/apptranslations.h"
#include "prompter/prompterbusyindicator.h"
#include "prompter/promptercontroller.h"
#include "remote/remotemanagerservice.h"
#include "shell/appscaffold.h"
#include "theme/appthemes.h"
#include "widgets/materialicon.h"
#include "widgets/transparentscrollarea.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

namespace kestrova {

namespace {

constexpr int visualSize = 128;
constexpr int buttonIconSize = 24;

} // namespace

// The label, the stop button and the button layout start without a parent. They come under Qt's
// ownership further down, when they are put into the column of the body widget.
PrompterLoadingView::PrompterLoadingView(PrompterController &controller, GlobalController &global,
                                         const AppProfile &profile, QWidget *parent)
    : QWidget(parent),
      _message(new QLabel),
      _stopButton(new QPushButton(AppTranslations::tr(QStringLiteral("prompterStopPrompter")))),
      _buttons(new QBoxLayout(QBoxLayout::LeftToRight))
{
    const AppThemeData &theme = global.themeData();
    const QColor textColor = AppThemes::getPrimaryTextColor(theme);
    const PrompterModes mode = controller.prompterMode();
    const ConfigureStates state = controller.configureState;

    QString message;
    // Any state other than these two leaves the visual and the restart button null and the message
    // empty, which is why both pointers are tested before use below.
    if (state == ConfigureStates::loading) {
        switch (mode) {
        case PrompterModes::standAlone:
            _visual = new PrompterBusyIndicator(PrompterBusyIndicator::Kind::dualRing, visualSize, textColor);
            message = AppTranslations::tr(QStringLiteral("prompterStandAloneLoadingMessage"));
            break;
        case PrompterModes::controller:
            _visual = new PrompterBusyIndicator(PrompterBusyIndicator::Kind::wave, visualSize, textColor);
            // Without a remote manager the message still gets its argument, as an empty string.
            message = AppTranslations::tr(QStringLiteral("prompterControllerConnectingMessage"),
                                          {controller.remoteManager() ? controller.remoteManager()->clientHostId()
                                                                      : QString()});
            break;
        case PrompterModes::host:
            _visual = new PrompterBusyIndicator(PrompterBusyIndicator::Kind::wave, visualSize, textColor);
            message = AppTranslations::tr(QStringLiteral("prompterHostConnectingMessage"));
            break;
        }
    } else if (state == ConfigureStates::screenResized) {
        auto *warning = new QLabel;
        // The picture is made once, with the pixel ratio this widget reports during construction.
        warning->setPixmap(MaterialIcon::pixmap(MaterialIcon::warning, visualSize, textColor, devicePixelRatioF()));
        _visual = warning;
        message = AppTranslations::tr(QStringLiteral("prompterWarningScreenResized"));
        // A host gets the warning but no restart button, so stopping is all it can do from here.
        if (mode != PrompterModes::host) {
            _restartButton = new QPushButton(AppTranslations::tr(QStringLiteral("prompterRestartPrompter")));
        }
    }

    _message->setText(message);
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    QPalette palette = _message->palette();
    palette.setColor(QPalette::WindowText, textColor);
    _message->setPalette(palette);
    QFont messageFont = _message->font();
    messageFont.setPixelSize(18);
    _message->setFont(messageFont);

    // The click handlers keep a guarded pointer, since the controller is not owned here and may go
    // first; a click then does nothing.
    const QPointer<PrompterController> guard(&controller);
    // The icons take the buttons' own text colour, which differs from the page's.
    const QColor buttonTextColor = _stopButton->palette().color(QPalette::ButtonText);
    _stopButton->setIcon(MaterialIcon::icon(MaterialIcon::exitToApp, buttonIconSize, buttonTextColor));
    connect(_stopButton, &QPushButton::clicked, this, [guard] {
        if (guard)
            guard->handleInput(PanelInputCommand(PrompterActions::close));
    });
    if (_restartButton) {
        _restartButton->setIcon(MaterialIcon::icon(MaterialIcon::restartAlt, buttonIconSize, buttonTextColor));
        connect(_restartButton, &QPushButton::clicked, this, [guard] {
            if (guard)
                guard->restart();
        });
    }

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setSpacing(24);
    // This stretch and the one at the end share the spare height equally and so centre the content
    // vertically.
    column->addStretch(1);
    if (_visual)
        column->addWidget(_visual, 0, Qt::AlignHCenter);
    column->addWidget(_message);
    _buttons->setSpacing(12);
    // In a row these outer stretches centre the buttons horizontally; once the direction is turned
    // to a column they take up height instead.
    _buttons->addStretch(1);
    _buttons->addWidget(_stopButton);
    if (_restartButton)
        _buttons->addWidget(_restartButton);
    _buttons->addStretch(1);
    // The button layout belongs to no widget until now; adding it to the column makes the body the
    // parent of the buttons.
    column->addLayout(_buttons);
    column->addStretch(1);

    QScrollArea *scroll = transparentScrollArea(nullptr);
    // The body grows with the viewport, without which the stretches would have no spare room to
    // share out. When the window is too low for the content, the area scrolls.
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);

    auto *scaffold = new AppScaffold(global, profile, this);
    scaffold->setTitle(AppTranslations::tr(QStringLiteral("prompter")));
    scaffold->setBody(scroll);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
}

// Read back from the label, so there is no second copy of the text to keep in step.
QString PrompterLoadingView::message() const
{
    return _message->text();
}

// The constructor starts with a row, and the width decides from the first resize on. The
// comparison is strict: a width of exactly wideLayoutAbove still stacks the buttons.
void PrompterLoadingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A row of buttons in the wide layout, a column in the narrow one.
    _buttons->setDirection(width() > AppScaffold::wideLayoutAbove ? QBoxLayout::LeftToRight
                                                                   : QBoxLayout::TopToBottom);
}

} // namespace kestrova

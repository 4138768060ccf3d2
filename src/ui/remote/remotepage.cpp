/*
 * Builds a scrollable page with a card for being controlled, in the main edition only, and a card
 * for controlling another device. build makes the cards anew at the start and on every theme
 * change, then calls refreshHost and refreshController, which copy the service's state into them.
 * The buttons only ask the controller for a change; the outcome comes back as service signals that
 * run the matching refresh. The widget members point into the current body, so no refresh may run
 * before build has set them.
 */
#include "remote/remotepage.h"

#include "app/asynchelper.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "remote/remoteicons.h"
#include "remote/remotemanagerservice.h"
#include "remote/remotetogglebutton.h"
#include "remotescreen/remotecontroller.h"
#include "theme/appthemecolors.h"
#include "theme/appthemes.h"
#include "widgets/themecard.h"
#include "widgets/transparentscrollarea.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrova {

namespace {

constexpr int cardPadding = 16;
constexpr int titleIconSize = 24;

// Adds the icon and the title, then returns the column for the caller to append rows to. The icon
// is a pixmap in the given text colour, so a change of theme needs a new one.
QVBoxLayout *cardColumn(QWidget *card, MaterialIcon::Glyph glyph, const char *titleKey, const QColor &text)
{
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *icon = new QLabel(card);
    icon->setPixmap(MaterialIcon::pixmap(glyph, titleIconSize, text, card->devicePixelRatioF()));
    header->addWidget(icon, 0, Qt::AlignTop);
    auto *title = new QLabel(AppTranslations::tr(titleKey), card);
    QFont font = title->font();
    font.setPixelSize(18);
    font.setWeight(QFont::Medium);
    title->setFont(font);
    title->setWordWrap(true);
    header->addWidget(title, 1);
    column->addLayout(header);
    return column;
}

// The label on the left, the value (and its companions) on the right.
QHBoxLayout *row(QVBoxLayout *column, const char *labelKey, QWidget *parent)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    auto *label = new QLabel(AppTranslations::tr(labelKey), parent);
    label->setWordWrap(true);
    // The label's stretch takes up the spare width and so pushes the value to the right edge.
    line->addWidget(label, 1);
    column->addLayout(line);
    return line;
}

QLabel *boldValue(QWidget *parent)
{
    auto *value = new QLabel(parent);
    QFont font = value->font();
    font.setBold(true);
    value->setFont(font);
    // By default QLabel guesses the format and could render a value that looks like markup as rich
    // text.
    value->setTextFormat(Qt::PlainText);
    return value;
}

// Bold green "Yes" or red "No", on a dark plate that keeps them readable on every theme.
void setYesNo(QLabel *value, bool yes)
{
    value->setText(AppTranslations::tr(yes ? "Yes" : "No"));
    // A style sheet on the label itself wins over the QLabel colour that build sets on the page's
    // body.
    value->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 1px 8px; }")
                             .arg((yes ? AppThemeColors::yesText() : AppThemeColors::noText()).name(),
                                  AppThemeColors::yesNoPlate().name()));
}

QLabel *hint(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setItalic(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

QHBoxLayout *buttonRow(QVBoxLayout *column, RemoteToggleButton *button)
{
    auto *line = new QHBoxLayout;
    line->addStretch(1);
    line->addWidget(button);
    column->addLayout(line);
    return line;
}

} // namespace

RemotePage::RemotePage(RemoteController &controller, GlobalController &global, const AppProfile &profile,
                       QWidget *parent)
    : AppScaffold(global, profile, parent),
      _controller(controller),
      _service(controller.remoteManagerService()),
      _global(global),
      _mainEdition(profile.profileMode == ProfileModes::main),
      _list(transparentScrollArea(nullptr))
{
    setTitle(AppTranslations::tr("remote"));
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBody(_list);
    // Comes before the connections, because their slots write to widgets that build creates.
    build();

    connect(&global, &GlobalController::themeChanged, this, &RemotePage::build);
    for (auto changed : {&RemoteManagerService::serverActivatedChanged, &RemoteManagerService::serverBusyChanged})
        connect(&_service, changed, this, &RemotePage::refreshHost);
    connect(&_service, &RemoteManagerService::serverHostIdChanged, this, &RemotePage::refreshHost);
    connect(&_service, &RemoteManagerService::serverConnectionsChanged, this, &RemotePage::refreshHost);
    // The service is optional: where it is not registered, refreshHost has no web address to show.
    if (ControllerRegistry::instance().isRegistered<WebRemoteService>()) {
        _web = &ControllerRegistry::instance().find<WebRemoteService>();
        connect(_web, &WebRemoteService::pageAddressChanged, this, &RemotePage::refreshHost);
    }
    for (auto changed : {&RemoteManagerService::clientConnectedChanged, &RemoteManagerService::clientBusyChanged})
        connect(&_service, changed, this, &RemotePage::refreshController);
    connect(&controller.clientHostIdController(), &TextFieldController::textChanged, this, [this](const QString &text) {
        // Typed text can come back through this signal. Writing it again would move the cursor to
        // the end, so only a text that differs is set.
        if (_hostIdField && _hostIdField->text() != text)
            _hostIdField->setText(text);
    });
}

// Theme colours are fixed in pixmaps and style sheets, so a change of theme replaces the whole
// body. A typed host id survives this because the new field starts from the controller's text.
void RemotePage::build()
{
    const QColor text = AppThemes::getPrimaryTextColor(_global.themeData());
    auto *body = new QWidget;
    // The list's style sheet stops inherited palettes, so the texts take their colour from one too.
    QColor faded = text;
    // Disabled texts appear at 60 percent opacity. The alpha reaches the style sheet only through
    // HexArgb, as the plain colour name leaves it out.
    faded.setAlphaF(0.6);
    body->setStyleSheet(QStringLiteral("QLabel { color: %1; } QLabel:disabled { color: %2; }")
                            .arg(text.name(QColor::HexArgb), faded.name(QColor::HexArgb)));

    auto *outer = new QHBoxLayout(body);
    outer->setContentsMargins(16, 16, 16, 24);
    auto *content = new QWidget(body);
    content->setMaximumWidth(maxContentWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Null outside the main edition, which refreshHost takes as the sign that there are no host
    // widgets to write to.
    _hostCard = _mainEdition ? buildHostCard(content) : nullptr;
    if (_hostCard)
        column->addWidget(_hostCard);
    _controllerCard = buildControllerCard(content);
    column->addWidget(_controllerCard);
    column->addStretch(1);
    // As wide as the screen allows up to the maximum, then centred.
    outer->addStretch(1);
    // Below its maximum width the content gets 100 of 102 parts of the line; once it has reached
    // the maximum, the two stretches share the rest equally.
    outer->addWidget(content, 100);
    outer->addStretch(1);

    // setWidget would delete the old body at once. Taking it out first and deleting it from the
    // event loop lets a widget inside it finish the event it is handling.
    if (QWidget *old = _list->takeWidget())
        old->deleteLater();
    _list->setWidget(body);
    refreshHost();
    refreshController();
}

QWidget *RemotePage::buildHostCard(QWidget *parent)
{
    const QColor text = AppThemes::getPrimaryTextColor(_global.themeData());
    auto *card = new ThemeCard(_global.themeData(), parent);
    QVBoxLayout *column = cardColumn(card, RemoteIcons::cloudUpload, "remoteHostModePanelTitle", text);

    _serverActive = boldValue(card);
    row(column, "remoteHostModePanelActive", card)->addWidget(_serverActive);

    _serverHostId = boldValue(card);
    _serverHostId->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _copyHostId = new QToolButton(card);
    _copyHostId->setAutoRaise(true);
    _copyHostId->setIcon(MaterialIcon::icon(RemoteIcons::contentCopy, 20, text));
    _copyHostId->setIconSize(QSize(20, 20));
    _copyHostId->setCursor(Qt::PointingHandCursor);
    connect(_copyHostId, &QToolButton::clicked, this, &RemotePage::copyHostId);
    QHBoxLayout *hostIdRow = row(column, "remoteHostModePanelHostId", card);
    hostIdRow->addWidget(_serverHostId);
    hostIdRow->addWidget(_copyHostId);

    _controlledBy = boldValue(card);
    _controlledBy->setWordWrap(true);
    _controlledBy->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch of 1 equals that of the row's label, so a long list of controllers gets an equal
    // share of the width and wraps there.
    row(column, "remoteHostModePanelControlledBy", card)->addWidget(_controlledBy, 1);

    // The web remote: its address with the token, and the same for a phone's camera.
    _webAddress = new QLabel(card);
    _webAddress->setWordWrap(true);
    _webAddress->setAlignment(Qt::AlignCenter);
    _webAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(_webAddress);
    _webCode = new QrCodeWidget(card);
    column->addWidget(_webCode, 0, Qt::AlignHCenter);

    _serverButton = new RemoteToggleButton(AppTranslations::tr("remoteHostModePanelDeactivateButton"),
                                           AppTranslations::tr("remoteHostModePanelActivateButton"), card);
    _serverButton->setColors(_global.themeData().primary, text);
    // The click starts the toggle without waiting for it. The button follows when
    // serverBusyChanged or serverActivatedChanged runs refreshHost.
    connect(_serverButton, &QPushButton::clicked, this,
            [this] { AsyncHelper::detach(_controller.toggleServerActivation()); });
    buttonRow(column, _serverButton);
    column->addWidget(hint(AppTranslations::tr("remoteHostModePanelHint"), card));
    return card;
}

QWidget *RemotePage::buildControllerCard(QWidget *parent)
{
    const QColor text = AppThemes::getPrimaryTextColor(_global.themeData());
    auto *card = new ThemeCard(_global.themeData(), parent);
    QVBoxLayout *column = cardColumn(card, RemoteIcons::controlCamera, "remoteControllerModePanelTitle", text);

    _clientConnected = boldValue(card);
    row(column, "remoteControllerModePanelConnected", card)->addWidget(_clientConnected);

    _hostIdField = new QLineEdit(_controller.clientHostIdController().text(), card);
    _hostIdField->setAlignment(Qt::AlignCenter);
    _hostIdField->setFixedWidth(hostIdFieldWidth);
    _hostIdField->setAccessibleName(AppTranslations::tr("remoteHostModePanelEnterHostId"));
    // textEdited fires for typing but not for setText, so a text that came from the controller is
    // not sent back to it.
    connect(_hostIdField, &QLineEdit::textEdited, this,
            [this](const QString &typed) { _controller.setClientHostIdText(typed); });
    // Enter goes through the button and so does the same as a click, or nothing while the button
    // is disabled. It cannot end a connection, since refreshController disables the field while
    // connected.
    connect(_hostIdField, &QLineEdit::returnPressed, this, [this] {
        if (_clientButton && _clientButton->isEnabled())
            _clientButton->click();
    });
    row(column, "remoteHostModePanelEnterHostId", card)->addWidget(_hostIdField);

    _clientButton = new RemoteToggleButton(AppTranslations::tr("remoteControllerModePanelDisconnButton"),
                                           AppTranslations::tr("remoteControllerModePanelConnButton"), card);
    _clientButton->setColors(_global.themeData().primary, text);
    connect(_clientButton, &QPushButton::clicked, this,
            [this] { AsyncHelper::detach(_controller.toggleClientConnection()); });
    buttonRow(column, _clientButton);
    const char *panelHint = _mainEdition ? "remoteControllerModePanelHint" : "remoteControllerModeRemotePanelHint";
    column->addWidget(hint(AppTranslations::tr(panelHint), card));
    return card;
}

// Writes all host values whichever signal called it, so the signals may arrive in any order.
void RemotePage::refreshHost()
{
    if (!_hostCard)
        return;
    setYesNo(_serverActive, _service.serverActivated());
    const QString &hostId = _service.serverHostId();
    _serverHostId->setText(hostId.isEmpty() ? AppTranslations::tr("remoteHostModePanelHostIdNA") : hostId);
    _copyHostId->setEnabled(!hostId.isEmpty());
    _controlledBy->setText(_service.getServerConnectionsDisplayId());
    _serverButton->setState(_service.serverBusy(), _service.serverActivated());
    const QString webAddress = _web ? _web->pageAddress() : QString();
    _webAddress->setText(webAddress);
    _webAddress->setVisible(!webAddress.isEmpty());
    // The code widget ignores an unchanged address, so refreshes for other reasons do not encode
    // it again.
    _webCode->setText(webAddress);
}

void RemotePage::refreshController()
{
    setYesNo(_clientConnected, _service.clientConnected());
    // The id can be edited only while there is no connection and none is being changed, so typing
    // cannot alter it halfway through.
    _hostIdField->setEnabled(!_service.clientBusy() && !_service.clientConnected());
    _clientButton->setState(_service.clientBusy(), _service.clientConnected());
}

// Takes the id from the service and not from the label, which shows a substitute text when there
// is no id.
void RemotePage::copyHostId()
{
    const QString hostId = _service.serverHostId();
    if (hostId.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(hostId);
    MiscHelper::showSnackbar(AppTranslations::tr("remoteHostModePanelHostIdCopy"));
}

} // namespace kestrova

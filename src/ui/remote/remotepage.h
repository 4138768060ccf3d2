#pragma once

#include "remote/qrcodewidget.h"
#include "web/webremoteservice.h"

#include "remote/remotetogglebutton.h"
#include "shell/appscaffold.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

class QScrollArea;

namespace kestrova {

class RemoteController;
class RemoteManagerService;

// The remote screen: the host card (main edition only) that turns hosting on and off and shows
// this device's host ID and its controller, and the controller card that connects to a host by
// its ID. Every value follows the remote manager service's signals in place, so a change of the
// link redraws the screen by itself and typing in the host-ID field is never interrupted.
class RemotePage : public AppScaffold
{
    Q_OBJECT

public:
    static constexpr int hostIdFieldWidth = 180;
    static constexpr int maxContentWidth = 720;

    RemotePage(RemoteController &controller, GlobalController &global, const AppProfile &profile,
               QWidget *parent = nullptr);

    QScrollArea *list() const { return _list; }
    // None in the remote edition.
    QWidget *hostCard() const { return _hostCard; }
    QWidget *controllerCard() const { return _controllerCard; }
    QLabel *serverActiveValue() const { return _serverActive; }
    QLabel *serverHostIdValue() const { return _serverHostId; }
    QToolButton *copyHostIdButton() const { return _copyHostId; }
    QLabel *controlledByValue() const { return _controlledBy; }
    RemoteToggleButton *serverButton() const { return _serverButton; }
    QLabel *clientConnectedValue() const { return _clientConnected; }
    QLineEdit *hostIdField() const { return _hostIdField; }
    RemoteToggleButton *clientButton() const { return _clientButton; }
    // The web remote's address with its token, and its QR code; empty while host mode is off.
    QLabel *webAddressValue() const { return _webAddress; }
    QrCodeWidget *webCode() const { return _webCode; }

private:
    void build();
    QWidget *buildHostCard(QWidget *parent);
    QWidget *buildControllerCard(QWidget *parent);
    void refreshHost();
    void refreshController();
    void copyHostId();

    RemoteController &_controller;
    RemoteManagerService &_service;
    GlobalController &_global;
    const bool _mainEdition;
    QScrollArea *_list;
    QPointer<QWidget> _hostCard;
    QPointer<QWidget> _controllerCard;
    QPointer<QLabel> _serverActive;
    QPointer<QLabel> _serverHostId;
    QPointer<QToolButton> _copyHostId;
    QPointer<QLabel> _controlledBy;
    QPointer<RemoteToggleButton> _serverButton;
    QPointer<QLabel> _clientConnected;
    QPointer<QLineEdit> _hostIdField;
    QPointer<RemoteToggleButton> _clientButton;
    QPointer<QLabel> _webAddress;
    QPointer<QrCodeWidget> _webCode;
    QPointer<WebRemoteService> _web;
};

} // namespace kestrova

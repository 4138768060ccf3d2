/*
 * Serves the web pages, the control API and live WebSocket sessions on connections passed in by
 * the remote manager. _take claims a request by its path, and _read waits for the whole request
 * and checks the token; then _serve answers, _upgrade hands the socket to the WebSocket server, or
 * _refuse turns it away. Sessions get the state through _push, which runs on a timer and after
 * commands. The token lives as long as one activation of the server, whose end closes the
 * sessions. Sockets and session lists are used without locks, so all of this belongs on one
 * thread.
 */
#include "web/webremoteservice.h"

#include "logging/applogger.h"
#include "remote/httprequesthead.h"
#include "remote/remotelinkconfig.h"
#include "remote/remotemanagerservice.h"
#include "web/webprompterport.h"
#include "web/webstate.h"
#include "web/webtoken.h"

#include <QFile>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

namespace kestrova {

namespace {

const QString pagePath = QStringLiteral("/");
const QString viewPath = QStringLiteral("/view");
const QString socketPath = QStringLiteral("/ws");
const QString statePath = QStringLiteral("/api/v1/state");
const QString commandPath = QStringLiteral("/api/v1/command");
const char *const scanSentence = "Scan the code on the host's Remote screen to open this page.";

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

// The request target as sent, query included (the parsed head keeps only the path).
QByteArray targetOf(const QByteArray &head)
{
    // "GET /view?token=x HTTP/1.1" splits into three parts, of which the second is the target; a
    // line without one gives an empty array.
    return head.left(head.indexOf("\r\n")).split(' ').value(1);
}

QByteArray queryToken(const QByteArray &target)
{
    const qsizetype question = target.indexOf('?');
    if (question < 0)
        return {};
    const QUrlQuery query(QString::fromLatin1(target.mid(question + 1)));
    return query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toLatin1();
}

QByteArray bearerToken(const HttpRequestHead &head)
{
    const QByteArray value = head.headers.value("authorization").trimmed();
    // The scheme and its space are 7 characters. Any other scheme counts as no token, and _read
    // then looks in the query.
    return value.startsWith("Bearer ") ? value.mid(7).trimmed() : QByteArray();
}

bool isApi(const QString &path)
{
    return path == statePath || path == commandPath;
}

// Our own pages only: nothing from elsewhere, no framing, the token kept out of referrers.
const QByteArray pageHeaders =
    "Content-Security-Policy: default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
    "connect-src 'self'; img-src data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'\r\n"
    "Referrer-Policy: no-referrer\r\nX-Content-Type-Options: nosniff\r\n";

// Each connection carries one response: the header announces the close, and disconnectFromHost()
// lets the written bytes go out before it closes.
void answer(QTcpSocket *socket, int status, const QByteArray &type, const QByteArray &body,
            const QByteArray &extraHeaders = {})
{
    // The request was only peeked at and still sits in the buffer; closing a TCP socket with
    // unread input can reset the connection before the client has read the response.
    socket->readAll();
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\nContent-Type: " + type
                  + "\r\nContent-Length: " + QByteArray::number(body.size())
                  + "\r\nCache-Control: no-store\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body);
    socket->disconnectFromHost();
}

void answerJson(QTcpSocket *socket, int status, const Json &body)
{
    answer(socket, status, "application/json", dumpJsonQ(body).toUtf8());
}

QByteArray resource(const QString &name)
{
    QFile file(QStringLiteral(":/kestrova/web/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// _control is given the object that _port owns, so _port has to be initialised before it.
WebRemoteService::WebRemoteService(RemoteManagerService &remoteManager, std::unique_ptr<WebPrompterPort> port,
                                   QObject *parent)
    : QObject(parent),
      _remoteManager(remoteManager),
      _remoteManagerGuard(&remoteManager),
      _port(std::move(port)),
      _control(remoteManager, *_port),
      _webSocketServer(new QWebSocketServer(QStringLiteral("Kestrova"), QWebSocketServer::NonSecureMode, this)),
      _pushTimer(new QTimer(this))
{
    _webSocketServer->setHandshakeTimeout(remoteManager.config().requestHeadTimeout);
    connect(_webSocketServer, &QWebSocketServer::newConnection, this, &WebRemoteService::_onSessionOpened);
    _pushTimer->setTimerType(Qt::PreciseTimer);
    _pushTimer->setInterval(pushInterval);
    connect(_pushTimer, &QTimer::timeout, this, [this] { _push(); });
    connect(&remoteManager, &RemoteManagerService::serverActivatedChanged, this,
            &WebRemoteService::_onServerActivated);
    connect(&remoteManager, &RemoteManagerService::serverHostIdChanged, this,
            [this] { Q_EMIT pageAddressChanged(pageAddress()); });
    remoteManager.webRequestHandler = [this](QTcpSocket *socket, const HttpRequestHead &head) {
        return _take(socket, head);
    };
    // The server may be active already, and then no signal would come to create the token.
    _onServerActivated(remoteManager.serverActivated());
}

WebRemoteService::~WebRemoteService()
{
    // The handler captures this object, so it must not outlive it; the guard covers a manager that
    // was destroyed first.
    if (_remoteManagerGuard)
        _remoteManager.webRequestHandler = nullptr;
    _closeSessions();
}

QString WebRemoteService::pageAddress() const
{
    const QString hostId = _remoteManager.serverHostId();
    if (_token.isEmpty() || hostId.isEmpty())
        return {};
    // The last colon separates the port, as an IPv6 address has colons of its own and needs
    // brackets in a URL: a::b:8080 becomes [a::b]:8080.
    QString address = hostId.section(u':', 0, -2);
    if (address.contains(u':'))
        address = u'[' + address + u']';
    return QStringLiteral("http://") + address + u':' + hostId.section(u':', -1) + QStringLiteral("/?token=")
           + QString::fromLatin1(_token);
}

void WebRemoteService::_onServerActivated(bool activated)
{
    // A new activation pairs anew: what was scanned before no longer opens anything.
    _token = activated ? WebToken::generate() : QByteArray();
    if (!activated)
        _closeSessions();
    // After a deactivation the token is empty, so listeners receive an empty address.
    Q_EMIT pageAddressChanged(pageAddress());
}

// False leaves the socket untouched for the caller; true means that it is read, answered and
// closed from here.
bool WebRemoteService::_take(QTcpSocket *socket, const HttpRequestHead &head)
{
    const QString &path = head.path;
    if (path != pagePath && path != viewPath && path != socketPath && !isApi(path))
        return false;
    // _read takes nothing out of the buffer until the request is complete, so the buffer must hold
    // the largest head and body together, or a full-sized request would stall.
    socket->setReadBufferSize(RemoteLinkConfig::maxRequestHeadSize + maxBodySize);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _read(socket); });
    const QPointer<QTcpSocket> guard(socket);
    // Drops a client that does not complete its request in time. The done property spares sockets
    // already dealt with, such as an upgraded session or a refusal waiting for its pause.
    QTimer::singleShot(_remoteManager.config().requestHeadTimeout, socket, [socket] {
        if (socket->state() == QAbstractSocket::ConnectedState && !socket->property("kestrovaWebDone").toBool())
            socket->abort();
    });
    // The request may have arrived whole before readyRead was connected, and then no further
    // signal would come. The call is queued, so the socket can be gone by the time it runs.
    QMetaObject::invokeMethod(this, [this, guard] {
        if (guard)
            _read(guard);
    }, Qt::QueuedConnection);
    return true;
}

// Runs again on each arrival and starts from the first byte every time, because peek leaves the
// bytes in place. It returns without effect until enough has come to decide.
void WebRemoteService::_read(QTcpSocket *socket)
{
    if (socket->property("kestrovaWebDone").toBool())
        return;
    const QByteArray bytes = socket->peek(RemoteLinkConfig::maxRequestHeadSize + maxBodySize);
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    std::optional<HttpRequestHead> head;
    try {
        head = HttpRequestHead::parse(bytes);
    } catch (const std::exception &) {
    }
    // A head that does not parse is treated like one still arriving: nothing is answered, and the
    // timer set in _take ends the connection.
    if (headEnd < 0 || !head)
        return;
    // Later bytes on this socket must not start a second pass over the same request.
    const auto finish = [this, socket] {
        socket->setProperty("kestrovaWebDone", true);
        socket->disconnect(this);
    };
    const QByteArray target = targetOf(bytes);
    const bool api = isApi(head->path);
    // In API calls a bearer token goes before the one in the query. Pages and the WebSocket use
    // the query alone, since a browser cannot add such a header when it opens them.
    const QByteArray given = api && !bearerToken(*head).isEmpty() ? bearerToken(*head) : queryToken(target);
    // Decided on the head alone, before any body is waited for or acted on.
    if (!WebToken::equals(given, _token)) {
        socket->setProperty("kestrovaWebDone", true);
        _refuse(socket, *head, !given.isEmpty());
        return;
    }
    if (head->path == socketPath) {
        socket->setProperty("kestrovaWebDone", true);
        // The mere presence of "view" in the query marks a session that also wants the laid-out
        // text; its value is not looked at.
        _upgrade(socket, *head, QUrlQuery(QString::fromLatin1(target.mid(target.indexOf('?') + 1)))
                                        .hasQueryItem(QStringLiteral("view")));
        return;
    }
    // The completeness test below counts bytes against Content-Length, which a chunked body does
    // not have.
    if (head->headers.contains("transfer-encoding")) {
        finish();
        answerJson(socket, 411, Json{{"error", "Send the body with a Content-Length."}});
        return;
    }
    bool lengthOk = true;
    // Without the header the length is 0, so a plain GET is complete at the end of its head. Text
    // that is not a number clears lengthOk.
    const qint64 length = head->headers.value("content-length", "0").trimmed().toLongLong(&lengthOk);
    if (!lengthOk || length < 0 || length > maxBodySize) {
        finish();
        answerJson(socket, 413, Json{{"error", "The body is larger than 64 KiB."}});
        return;
    }
    // The blank line's 4 bytes lie between head and body: with headEnd at 200 and a length of 50,
    // 254 bytes are needed. Until then the next readyRead tries again.
    if (bytes.size() < headEnd + 4 + length)
        return;
    finish();
    _serve(socket, *head, bytes.mid(headEnd + 4, length));
}

// Expects a complete request whose token has matched. _read has already branched off the WebSocket
// path, so the last branch is left with the command path alone.
void WebRemoteService::_serve(QTcpSocket *socket, const HttpRequestHead &head, const QByteArray &body)
{
    const bool post = head.path == commandPath;
    if (head.method != QLatin1String(post ? "POST" : "GET")) {
        answer(socket, 405, "text/plain", "Method not allowed.\n",
               post ? QByteArray("Allow: POST\r\n") : QByteArray("Allow: GET\r\n"));
        return;
    }
    if (head.path == pagePath || head.path == viewPath) {
        answer(socket, 200, "text/html; charset=utf-8", resource(head.path == pagePath ? "remote.html" : "view.html"),
               pageHeaders);
    } else if (head.path == statePath) {
        answerJson(socket, 200, _control.state());
    } else {
        const WebControl::Answer result = _control.command(body);
        answerJson(socket, result.status, result.body);
        // Lets open sessions see the command's effect now instead of at the next timer tick.
        _push();
    }
}

// A request without a token is answered without a pause and not logged, as opposed to one with a
// wrong token. The socket is the timer's context, so nothing is written if it is deleted during
// the pause.
void WebRemoteService::_refuse(QTcpSocket *socket, const HttpRequestHead &head, bool tokenGiven)
{
    socket->disconnect(this);
    if (tokenGiven)
        _remoteManager.logger().e(QStringLiteral("WEB: refused a request with a wrong token from ")
                                  + socket->peerAddress().toString());
    const bool api = isApi(head.path);
    // A guess costs time: a wrong token is answered only after a pause.
    QTimer::singleShot(tokenGiven ? refusalDelay : std::chrono::milliseconds(0), socket, [socket, api] {
        if (api)
            answerJson(socket, 401, Json{{"error", scanSentence}});
        else
            answer(socket, 401, "text/html; charset=utf-8",
                   QByteArray("<!DOCTYPE html><title>Kestrova</title><p>") + scanSentence + "</p>\n", pageHeaders);
    });
}

void WebRemoteService::_upgrade(QTcpSocket *socket, const HttpRequestHead &head, bool view)
{
    socket->disconnect(this);
    // Sockets destroyed during their handshake leave null entries, which would otherwise count
    // against the session limit.
    _upgrading.removeAll(nullptr);
    const QByteArray origin = head.headers.value("origin");
    const QByteArray host = head.headers.value("host");
    // Handshakes still under way count too, or a burst of them could pass the limit before the
    // first one finishes.
    if (int(_sessions.size() + _upgrading.size()) >= maxSessions) {
        answer(socket, 503, "text/plain", "Too many web sessions are open on this host.\n");
    } else if (!head.upgradeToWebSocket || head.method != QLatin1String("GET")) {
        answer(socket, 400, "text/plain", "Expected a WebSocket upgrade.\n");
    } else if (!origin.isEmpty() && origin != "http://" + host) {
        // Browsers name the opening page's origin, so a page from another site differs from this
        // host here. Clients that send no Origin are let through.
        answer(socket, 403, "text/plain", "Only this host's own pages may open a session.\n");
    } else {
        socket->setProperty("kestrovaWebView", view);
        // Zero lifts the limit set in _take, which was sized for a single HTTP request.
        socket->setReadBufferSize(0);
        // Listed before the handover, so that the entry is there however soon newConnection is
        // emitted.
        _upgrading.append(socket);
        // Because the head was only peeked at, the server still finds the whole handshake in the
        // socket.
        _webSocketServer->handleConnection(socket);
    }
}

void WebRemoteService::_onSessionOpened()
{
    while (QWebSocket *socket = _webSocketServer->nextPendingConnection()) {
        _upgrading.removeAll(nullptr);
        // Handshakes finish in the order they came.
        const bool view = !_upgrading.isEmpty() && _upgrading.takeFirst()->property("kestrovaWebView").toBool();
        if (!_remoteManager.serverActivated()) {
            socket->close(QWebSocketProtocol::CloseCodeGoingAway);
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        // Messages get the same bound as the body of an HTTP command.
        socket->setMaxAllowedIncomingMessageSize(maxBodySize);
        socket->setMaxAllowedIncomingFrameSize(maxBodySize);
        _sessions.append({socket, view});
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &text) { _onSessionMessage(socket, text); });
        // After _closeSessions the list is already empty, and the removal then finds nothing.
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            _sessions.removeIf([socket](const Session &session) { return session.socket == socket; });
            socket->deleteLater();
            if (_sessions.isEmpty())
                _pushTimer->stop();
        });
        // Forced, because the newcomer has received nothing yet while the state may equal the last
        // one sent. The other sessions get it once more.
        _push(true);
        _pushTimer->start();
    }
}

void WebRemoteService::_onSessionMessage(QWebSocket *socket, const QString &text)
{
    // Only a failure is answered to the sender directly; the effect of a success reaches it
    // through the push, like every other session.
    const WebControl::Answer result = _control.command(text.toUtf8());
    if (result.status != 200)
        socket->sendTextMessage(dumpJsonQ(Json{{"type", "error"}, {"status", result.status},
                                               {"error", result.body["error"]}}));
    _push();
}

void WebRemoteService::_closeSessions()
{
    // Works on a copy with the member already emptied, because closing a socket can run the
    // disconnected handler, which edits _sessions.
    const QList<Session> sessions = _sessions;
    _sessions.clear();
    _pushTimer->stop();
    for (const Session &session : sessions) {
        session.socket->close(QWebSocketProtocol::CloseCodeGoingAway,
                              QStringLiteral("Host mode ended on the host."));
        session.socket->deleteLater();
    }
    // These have no WebSocket session to close with a reason yet, so the plain sockets are
    // aborted.
    for (const QPointer<QTcpSocket> &socket : std::as_const(_upgrading)) {
        if (socket)
            socket->abort();
    }
    _upgrading.clear();
    _lastState.clear();
    _lastTextKey.clear();
    _lastText.clear();
}

// Compares the serialised state with the one sent last, so a timer tick without a change sends
// nothing. With no session open, not even the state is built.
void WebRemoteService::_push(bool force)
{
    if (_sessions.isEmpty())
        return;
    const PrompterController *prompter = _port->prompter();
    Json state = WebState::of(prompter);
    state["type"] = "state";
    const QByteArray stateText = QByteArray::fromStdString(dumpJson(state));
    if (force || stateText != _lastState) {
        _lastState = stateText;
        for (const Session &session : std::as_const(_sessions))
            session.socket->sendTextMessage(QString::fromUtf8(stateText));
    }
    // The laid-out text goes to the views once per layout.
    const QByteArray textKey = prompter ? WebState::layoutKey(*prompter) : QByteArray();
    if (textKey == _lastTextKey && !force)
        return;
    const bool changed = textKey != _lastTextKey;
    _lastTextKey = textKey;
    if (changed) {
        // When the prompter closes, its key gives way to an empty one, and the views receive a
        // text without lines.
        Json text = prompter ? WebState::textOf(*prompter) : Json{{"lines", Json::array()}};
        text["type"] = "text";
        _lastText = QByteArray::fromStdString(dumpJson(text));
    }
    for (const Session &session : std::as_const(_sessions)) {
        if (session.view && (changed || force))
            session.socket->sendTextMessage(QString::fromUtf8(_lastText));
    }
}

} // namespace kestrova

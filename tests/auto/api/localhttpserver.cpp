/*
 * Answers HTTP requests on the loopback address from the thread's event loop, which must run while
 * a client waits. Bytes gather per socket in _pending until a request is whole; it is then
 * recorded in requests and passed to the handler, whose bytes go back unchanged.
 */
#include "localhttpserver.h"

#include <QTcpSocket>

LocalHttpServer::LocalHttpServer(Handler handler, QObject *parent)
    : QObject(parent),
      _handler(std::move(handler))
{
    // No port is named, so the system picks a free one; baseUrl reads it back.
    _server.listen(QHostAddress::LocalHost);
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = _server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The dead pointer serves only as a key here; without the removal, a new socket at the
            // same address would inherit old bytes.
            connect(socket, &QObject::destroyed, this, [this, socket] { _pending.remove(socket); });
        }
    });
}

QString LocalHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(_server.serverPort());
}

QByteArray LocalHttpServer::response(int status, const QByteArray &body, const QByteArray &extraHeaders)
{
    // Each line in extraHeaders must end with its own CRLF, since the blank line that closes the
    // headers follows directly.
    return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: application/json\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

void LocalHttpServer::readFrom(QTcpSocket *socket)
{
    QByteArray &buffer = _pending[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        Request request;
        const QList<QByteArray> start = lines.first().trimmed().split(' ');
        request.method = start.value(0);
        request.path = start.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // With headerEnd at 40 and a body of 5, 49 bytes are needed. Until then the buffer stays
        // whole and is parsed again on the next read.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        requests.append(request);
        const QByteArray answer = _handler(request);
        if (!answer.isEmpty()) {
            socket->write(answer);
            // The socket closes once the answer is written, so a connection carries one answer. An
            // empty answer leaves it open and silent.
            socket->disconnectFromHost();
            return;
        }
    }
}

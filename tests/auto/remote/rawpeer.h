#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>
#include <QtGlobal>

// A peer that speaks WebSocket by hand over a plain TCP socket: it completes the opening handshake
// and then sends only what a test tells it, never answering pings and reading nothing unless asked.
class RawPeer
{
public:
    static constexpr int timeoutMs = 10000;

    // The handshake's request head for `origin` (none: no Origin header).
    static QByteArray upgradeRequest(const QByteArray &origin = {})
    {
        QByteArray head = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
        if (!origin.isEmpty())
            head += "Origin: " + origin + "\r\n";
        return head + "\r\n";
    }

    // One masked frame (the mask is zero, which leaves the payload as it is).
    static QByteArray frame(const QByteArray &payload, quint8 opcode = 0x1, quint64 declaredSize = 0)
    {
        const quint64 size = declaredSize ? declaredSize : quint64(payload.size());
        QByteArray bytes;
        bytes.append(char(0x80 | opcode));
        if (size < 126) {
            bytes.append(char(0x80 | size));
        } else if (size <= 0xffff) {
            bytes.append(char(0x80 | 126));
            bytes.append(char(size >> 8)).append(char(size & 0xff));
        } else {
            bytes.append(char(0x80 | 127));
            for (int shift = 56; shift >= 0; shift -= 8)
                bytes.append(char((size >> shift) & 0xff));
        }
        bytes.append(QByteArray(4, '\0'));
        return bytes + payload;
    }

    // Connects and sends `request`; the answer's status line, e.g. "HTTP/1.1 101 Switching Protocols".
    // Waits in the event loop: the host under test runs on this thread.
    QByteArray open(quint16 port, const QByteArray &request = upgradeRequest())
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.write(request);
        QElapsedTimer waited;
        waited.start();
        while (!received.contains("\r\n\r\n") && waited.elapsed() < timeoutMs) {
            QTest::qWait(10);
            received += socket.readAll();
            if (socket.state() == QAbstractSocket::UnconnectedState)
                break;
        }
        const qsizetype end = received.indexOf("\r\n\r\n");
        const QByteArray status = received.left(received.indexOf("\r\n"));
        received = end < 0 ? QByteArray() : received.mid(end + 4);
        return status;
    }

    void sendText(const QByteArray &text) { socket.write(frame(text)); }

    // Reads what has come, keeping it in `received`.
    const QByteArray &readAvailable()
    {
        received += socket.readAll();
        return received;
    }

    bool closedByHost()
    {
        readAvailable();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }

    QTcpSocket socket;
    QByteArray received;
};

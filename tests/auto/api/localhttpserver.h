#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

// A tiny HTTP/1.1 server on 127.0.0.1 for tests: records every request and answers with the
// raw bytes its handler gives for the request's path (no bytes: it never answers).
class LocalHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    using Handler = std::function<QByteArray(const Request &request)>;

    explicit LocalHttpServer(Handler handler, QObject *parent = nullptr);

    // "http://127.0.0.1:PORT/"
    QString baseUrl() const;
    QList<Request> requests;

    static QByteArray response(int status, const QByteArray &body, const QByteArray &extraHeaders = {});

private:
    void readFrom(QTcpSocket *socket);

    Handler _handler;
    QHash<QTcpSocket *, QByteArray> _pending;
    // Last: its sockets report their end to the members above while it goes.
    QTcpServer _server;
};

#pragma once

#include "prompter/prompterfixture.h"
#include "remote/remotefixture.h"
#include "web/webprompterport.h"
#include "web/webremoteservice.h"

#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

#include <functional>
#include <memory>

// The host's prompter as the web sees it: opened by the test or by startPrompter.
class TestWebPort : public kestrova::WebPrompterPort
{
public:
    std::function<std::unique_ptr<kestrova::fixture::Prompter>()> make;
    std::unique_ptr<kestrova::fixture::Prompter> open;

    kestrova::PrompterController *prompter() const override { return open ? open->controller.get() : nullptr; }
    bool startPrompter() override
    {
        if (!make)
            return false;
        open = make();
        open->start();
        return true;
    }
};

// Three scripts, the first with two bookmarks, laid out on the fixture's view.
inline std::unique_ptr<kestrova::fixture::Prompter> makeWebPrompter()
{
    using namespace kestrova::fixture;
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << QStringLiteral("Line %1 of the first script").arg(i);
    const kestrova::Json first = kestrova::Json::array(
        {textOp(many.mid(0, 60).join(u'\n') + u'\n'), bookmarkOp(QStringLiteral("Middle")), textOp(QStringLiteral("\n")),
         textOp(many.mid(60, 80).join(u'\n') + u'\n'), bookmarkOp(QStringLiteral("Late")), textOp(QStringLiteral("\n")),
         textOp(many.mid(140).join(u'\n') + u'\n')});
    return std::make_unique<Prompter>(QList<kestrova::Json>{first, linesContent(many), linesContent(many)});
}

struct HttpResult
{
    int status = 0;
    QByteArray head;
    QByteArray body;
};

// One request on a connection of its own, answered while the event loop runs.
inline HttpResult httpRequest(quint16 port, const QByteArray &method, const QByteArray &target,
                              const QByteArray &headers = {}, const QByteArray &body = {})
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                         + "\r\n" + headers;
    if (!body.isEmpty() || method == "POST")
        request += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    socket.write(request + "\r\n" + body);
    QByteArray received;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { received += socket.readAll(); });
    [[maybe_unused]] const bool closed =
        QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 10000);
    received += socket.readAll();
    HttpResult result;
    const qsizetype end = received.indexOf("\r\n\r\n");
    result.head = received.left(end);
    result.body = end < 0 ? QByteArray() : received.mid(end + 4);
    result.status = received.split(' ').value(1).toInt();
    return result;
}

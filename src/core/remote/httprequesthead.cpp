#include "remote/httprequesthead.h"

#include <QList>

#include <stdexcept>

namespace kestrova {

std::optional<HttpRequestHead> HttpRequestHead::parse(const QByteArray &bytes)
{
    if (!bytes.contains("\r\n\r\n"))
        return std::nullopt;
    const QByteArray requestLine = bytes.left(bytes.indexOf("\r\n"));
    const QList<QByteArray> parts = requestLine.split(' ');
    if (parts.size() != 3 || parts[0].isEmpty() || !parts[2].startsWith("HTTP/"))
        throw std::runtime_error("Unexpected HTTP request line");
    QByteArray target = parts[1];
    const qsizetype query = target.indexOf('?');
    if (query >= 0)
        target.truncate(query);
    HttpRequestHead head;
    head.method = QString::fromLatin1(parts[0]);
    head.path = target.isEmpty() ? QStringLiteral("/") : QString::fromLatin1(target);
    const QList<QByteArray> lines = bytes.left(bytes.indexOf("\r\n\r\n")).split('\n');
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare("upgrade", Qt::CaseInsensitive) == 0
            && line.mid(colon + 1).trimmed().compare("websocket", Qt::CaseInsensitive) == 0)
            head.upgradeToWebSocket = true;
    }
    return head;
}

} // namespace kestrova

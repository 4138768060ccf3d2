/*
 * Turns the raw bytes of a request into a method, path, version and header table, then judges from
 * these alone whether the WebSocket layer may have the connection. parse has three outcomes: none
 * while the blank line is still to come, an exception for a bad request line, or a filled head.
 * upgradeRefusal relies on what parse prepared, namely lower-case header names and joined repeats.
 */
#include "remote/httprequesthead.h"

#include <QList>

#include <algorithm>
#include <stdexcept>

namespace kestrova {

namespace {

// Compares whole comma-separated items, so "keep-alive, Upgrade" contains "upgrade" while
// "upgrades" does not.
bool hasToken(const QByteArray &value, const char *token)
{
    const QList<QByteArray> tokens = value.split(',');
    return std::any_of(tokens.cbegin(), tokens.cend(), [token](const QByteArray &item) {
        return item.trimmed().compare(token, Qt::CaseInsensitive) == 0;
    });
}

// Browsers send "null" from sandboxed and file pages, a scheme and host from web pages.
bool isWebPageOrigin(const QByteArray &origin)
{
    const QByteArray lower = origin.trimmed().toLower();
    return lower == "null" || lower.startsWith("http://") || lower.startsWith("https://");
}

} // namespace

std::optional<HttpRequestHead> HttpRequestHead::parse(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    const QByteArray requestLine = bytes.left(bytes.indexOf("\r\n"));
    // Exactly two single spaces are expected: "GET  / HTTP/1.1" with a doubled space splits into
    // four parts and is refused.
    const QList<QByteArray> parts = requestLine.split(' ');
    if (parts.size() != 3 || parts[0].isEmpty() || !parts[2].startsWith("HTTP/"))
        throw std::runtime_error("Unexpected HTTP request line");
    QByteArray target = parts[1];
    // "/?a=1" is cut to "/", and "?a=1" to an empty target, which becomes "/" below.
    const qsizetype query = target.indexOf('?');
    if (query >= 0)
        target.truncate(query);
    HttpRequestHead head;
    head.method = QString::fromLatin1(parts[0]);
    head.path = target.isEmpty() ? QStringLiteral("/") : QString::fromLatin1(target);
    head.version = parts[2];
    // Splitting at '\n' leaves a '\r' at the end of a line; trimming the value removes it.
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        QByteArray &stored = head.headers[name];
        // Two Connection lines, "keep-alive" and "Upgrade", become "keep-alive, Upgrade", which
        // hasToken can split again.
        stored = stored.isEmpty() ? value : stored + ", " + value;
    }
    head.upgradeToWebSocket = hasToken(head.headers.value("upgrade"), "websocket");
    return head;
}

// The first failing check decides the answer, so a POST without any upgrade headers gets 405, not
// 426. The path plays no part here.
std::optional<QByteArray> HttpRequestHead::upgradeRefusal() const
{
    if (method != QLatin1String("GET"))
        return QByteArray("405 Method Not Allowed\r\nAllow: GET");
    if (version != "HTTP/1.1")
        return QByteArray("505 HTTP Version Not Supported");
    if (!upgradeToWebSocket)
        return QByteArray("426 Upgrade Required\r\nUpgrade: websocket");
    if (headers.value("sec-websocket-version").trimmed() != "13")
        return QByteArray("426 Upgrade Required\r\nSec-WebSocket-Version: 13");
    // Strict decoding makes a key with foreign characters count as invalid instead of skipping
    // them; a valid key decodes to exactly 16 bytes.
    const auto key = QByteArray::fromBase64Encoding(headers.value("sec-websocket-key"),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (!hasToken(headers.value("connection"), "upgrade") || !key || key.decoded.size() != 16)
        return QByteArray("400 Bad Request");
    if (headers.contains("origin") && isWebPageOrigin(headers.value("origin")))
        return QByteArray("403 Forbidden");
    return std::nullopt;
}

} // namespace kestrova

#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace kestrova {

// The request line and headers of an HTTP/1.1 request head, read before the WebSocket layer sees it so
// that only a sound upgrade of the endpoint "/" reaches that layer and everything else gets a status line.
struct HttpRequestHead
{
    QString method;
    // The path without its query; an empty path counts as "/".
    QString path;
    // "HTTP/1.1" and the like.
    QByteArray version;
    // The head asks for a WebSocket ("Upgrade: websocket").
    bool upgradeToWebSocket = false;
    // Lower-case names; a repeated header's values joined by ", ".
    QHash<QByteArray, QByteArray> headers;

    // The head when `bytes` hold a complete one (up to the blank line), none while incomplete.
    // Throws std::runtime_error for a malformed request line.
    static std::optional<HttpRequestHead> parse(const QByteArray &bytes);

    // The status (with any extra header lines) that refuses this upgrade request, none when the
    // WebSocket layer may take it. A web page's Origin is refused: only native peers may drive the host.
    std::optional<QByteArray> upgradeRefusal() const;
};

} // namespace kestrova

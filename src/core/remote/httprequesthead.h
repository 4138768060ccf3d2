#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestrova {

// The request line and upgrade wish of an HTTP/1.1 request head, read before the WebSocket layer sees it so
// that only the endpoint "/" is upgraded.
struct HttpRequestHead
{
    QString method;
    // The path without its query; an empty path counts as "/".
    QString path;
    // The head asks for a WebSocket ("Upgrade: websocket").
    bool upgradeToWebSocket = false;

    // The head when `bytes` hold a complete one (up to the blank line), none while incomplete.
    // Throws std::runtime_error for a malformed request line.
    static std::optional<HttpRequestHead> parse(const QByteArray &bytes);
};

} // namespace kestrova

/*
 * Passes native calls to the installed handler and drops them while there is none; a
 * std::exception from the handler goes to the shared sink, if set.
 */
#include "input/mediakeychannel.h"

namespace kestrova {

MediaKeyChannel::~MediaKeyChannel() = default;

void MediaKeyChannel::setMethodCallHandler(MethodCallHandler handler)
{
    _handler = std::move(handler);
}

void MediaKeyChannel::callHandler(const QString &method, const QVariant &arguments)
{
    if (!_handler)
        return;
    try {
        _handler(method, arguments);
    } catch (const std::exception &error) {
        if (_errorSink)
            _errorSink(QString::fromUtf8(error.what()));
    }
}

} // namespace kestrova

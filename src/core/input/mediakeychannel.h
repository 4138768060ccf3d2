#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace kestrova {

// The method channel "kestrova/media_event_service" between the program and the platform's
// media-key source. The program invokes "startListening", "stopListening", "askPermission" and
// "isPermissionGranted"; while listening the native side calls "onMediaEvent" with
// {"mediaEventType": name}. The desktop implementation lives in core/platform; tests use
// ScriptedMediaKeyChannel.
class MediaKeyChannel
{
public:
    static constexpr const char *channelName = "kestrova/media_event_service";

    using MethodCallHandler = std::function<void(const QString &method, const QVariant &arguments)>;
    using ErrorSink = std::function<void(const QString &error)>;

    // Where every channel reports an error that escaped its handler; the composition root
    // installs the program's. Must not throw.
    static void setErrorSink(ErrorSink sink) { _errorSink = std::move(sink); }

    virtual ~MediaKeyChannel();

    // The method's result; throws PlatformException when the native side fails.
    virtual QVariant invokeMethod(const QString &method) = 0;

    // Receives the native side's calls; replaces any earlier handler.
    void setMethodCallHandler(MethodCallHandler handler);
    bool hasMethodCallHandler() const { return bool(_handler); }

protected:
    // A call from the native side. An error escaping the handler is logged as unhandled:
    // it ends this call and never the event loop.
    void callHandler(const QString &method, const QVariant &arguments);

private:
    static inline ErrorSink _errorSink;
    MethodCallHandler _handler;
};

} // namespace kestrova

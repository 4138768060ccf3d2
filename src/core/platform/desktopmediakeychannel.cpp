/*
 * Feeds media keys from two sources, an application-wide event filter and, on Linux, an MPRIS
 * player, into one stream of handler calls. Control arrives as method names through
 * invokeMethod(), which starts or stops both sources together. Both report through report(), so
 * the receiver can't tell them apart.
 */
#include "platform/desktopmediakeychannel.h"

#include "platform/mediakeyeventfilter.h"

#include <QCoreApplication>
#include <QVariantMap>

#include <stdexcept>

#ifdef Q_OS_LINUX
#include "platform/mprisplayer.h"
#endif

namespace kestrova {

DesktopMediaKeyChannel::DesktopMediaKeyChannel(const QString &identity, AppLogger *logger, QObject *parent)
    : QObject(parent)
{
#ifdef Q_OS_LINUX
    // Only created here; it joins the bus when listening starts.
    _mpris = std::make_unique<MprisPlayer>(identity, [this](MediaEventTypes type) { report(type); }, logger);
#else
    Q_UNUSED(identity)
    Q_UNUSED(logger)
#endif
}

DesktopMediaKeyChannel::~DesktopMediaKeyChannel()
{
    stopListening();
}

QVariant DesktopMediaKeyChannel::invokeMethod(const QString &method)
{
    if (method == QLatin1String("isPermissionGranted"))
        return true;
    if (method == QLatin1String("askPermission"))
        return {};
    if (method == QLatin1String("startListening")) {
        startListening();
        return {};
    }
    if (method == QLatin1String("stopListening")) {
        stopListening();
        return {};
    }
    // An unknown name throws, so a mistyped call doesn't pass silently.
    throw std::runtime_error("Unsupported media key channel method: " + method.toStdString());
}

void DesktopMediaKeyChannel::startListening()
{
    // Starting twice keeps the existing filter. A second one is never installed, and isListening()
    // relies on this pointer.
    if (!_filter) {
        _filter = std::make_unique<MediaKeyEventFilter>([this](MediaEventTypes type) { report(type); });
        QCoreApplication::instance()->installEventFilter(_filter.get());
    }
#ifdef Q_OS_LINUX
    _mpris->registerOnBus();
#endif
}

void DesktopMediaKeyChannel::stopListening()
{
    _filter.reset(); // a destroyed filter leaves the application's list
#ifdef Q_OS_LINUX
    _mpris->unregister();
#endif
}

void DesktopMediaKeyChannel::report(MediaEventTypes type)
{
    // Reports travel as the native side's "onMediaEvent" calls, as on every platform.
    const std::string_view name = enumName(type);
    // The length is passed along because a string_view need not end in a null character.
    callHandler(QStringLiteral("onMediaEvent"),
                QVariantMap{{QStringLiteral("mediaEventType"), QString::fromLatin1(name.data(), qsizetype(name.size()))}});
}

} // namespace kestrova

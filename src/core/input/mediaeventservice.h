#pragma once

#include "command/mediaeventtypes.h"
#include "input/mediakeychannel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kestrova {

class AppLogger;
class PlatformException;

// The media keys of a remote clicker, headset or keyboard, reported by the platform through
// the media-key channel. Registered once at start-up and found by type:
//   auto &media = ControllerRegistry::instance().find<MediaEventService>();
//   if (co_await media.isAvailable())
//       media.startListening([this](MediaEventTypes type) { handleInput(MediaInputCommand(type)); });
//   ...
//   media.stopListening();
class MediaEventService : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void(MediaEventTypes type)>;

    MediaEventService(AppLogger &logger, std::unique_ptr<MediaKeyChannel> channel, QObject *parent = nullptr);
    ~MediaEventService() override;

    // Whether media keys can be used now; shows the error notice or, when permission is
    // missing, the permission dialog followed by the platform's request, and answers false.
    QCoro::Task<bool> isAvailable();

    // (granted, none), or (false, the platform's error message).
    std::pair<bool, std::optional<QString>> isPermissionGranted();

    // From now on every media key reaches `callback`. None, or the platform's error message
    // (the callback is then not installed).
    std::optional<QString> startListening(Callback callback);
    // None, or the platform's error message.
    std::optional<QString> stopListening();
    // Starts the platform's permission request. None, or the platform's error message.
    std::optional<QString> askPermission();

    MediaKeyChannel &channel() { return *_channel; }

private:
    void log(const char *operation, const QString &message);
    void logError(const char *operation, const PlatformException &error);
    void onMethodCall(const Callback &callback, const QString &method, const QVariant &arguments);

    AppLogger &_logger;
    std::unique_ptr<MediaKeyChannel> _channel;
};

} // namespace kestrova

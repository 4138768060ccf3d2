/*
 * Turns the platform's media-key channel into typed events for one callback and wraps its requests
 * so that a PlatformException becomes a log entry and a returned message. Callers first await
 * isAvailable, then startListening; from then on a native call runs from the channel through
 * onMethodCall to the callback. An answer or event of an unexpected shape is not a platform
 * failure and raises std::runtime_error instead.
 */
#include "input/mediaeventservice.h"

#include "common/json.h"
#include "i18n/apptranslations.h"
#include "input/platformexception.h"
#include "logging/applogger.h"
#include "misc/mischelper.h"

#include <QPointer>
#include <QVariantMap>

#include <stdexcept>

namespace kestrova {

namespace {

// Gives the log type, for example "media_event_service:startListening".
Json logTypeOf(const char *operation)
{
    return std::string("media_event_service:") + operation;
}

} // namespace

MediaEventService::MediaEventService(AppLogger &logger, std::unique_ptr<MediaKeyChannel> channel, QObject *parent)
    : QObject(parent),
      _logger(logger),
      _channel(std::move(channel))
{
}

MediaEventService::~MediaEventService() = default;

// Answers true only when permission is already there. After asking for it the answer is still
// false, because askPermission merely launches the request, so the caller has to call again later.
QCoro::Task<bool> MediaEventService::isAvailable()
{
    const auto [granted, error] = isPermissionGranted();
    if (error) {
        MiscHelper::showSnackbar(QStringLiteral("Error initializing Media Events: ") + *error,
                                 MiscHelperSnackbarTypes::error);
        co_return false;
    }
    if (!granted) {
        // The service may be destroyed while the dialog is open. The guarded pointer turns null
        // then, and the coroutine must not touch its members after the co_await without checking
        // it.
        const QPointer<MediaEventService> self(this);
        co_await MiscHelper::showInfoDialog(AppTranslations::tr(QStringLiteral("mediaEventAskPermissionText")));
        if (self)
            self->askPermission();
        co_return false;
    }
    co_return true;
}

// The message is set only when the platform call failed, so (false, none) means that permission is
// missing and (false, message) that it could not be determined.
std::pair<bool, std::optional<QString>> MediaEventService::isPermissionGranted()
{
    QVariant answer;
    try {
        answer = _channel->invokeMethod(QStringLiteral("isPermissionGranted"));
    } catch (const PlatformException &error) {
        logError("isPermissionGranted", error);
        return {false, error.message()};
    }
    // The type is checked before toBool, which would quietly convert other values: an invalid
    // QVariant, for one, would read as a plain "not granted".
    if (answer.typeId() != QMetaType::Bool)
        throw std::runtime_error("Unexpected isPermissionGranted answer: " + answer.toString().toStdString());
    const bool granted = answer.toBool();
    log("isPermissionGranted", QStringLiteral("granted: ") + (granted ? QStringLiteral("true") : QStringLiteral("false")));
    return {granted, std::nullopt};
}

// The handler is installed only after the platform accepted the call, so a failure leaves any
// earlier handler in place.
std::optional<QString> MediaEventService::startListening(Callback callback)
{
    try {
        _channel->invokeMethod(QStringLiteral("startListening"));
    } catch (const PlatformException &error) {
        logError("startListening", error);
        return error.message();
    }
    log("startListening", QStringLiteral("startListening executed"));
    // Capturing this is sound as long as the channel, and with it the handler, is owned by this
    // service.
    _channel->setMethodCallHandler([this, callback = std::move(callback)](const QString &method, const QVariant &arguments) {
        onMethodCall(callback, method, arguments);
    });
    return std::nullopt;
}

std::optional<QString> MediaEventService::stopListening()
{
    try {
        _channel->invokeMethod(QStringLiteral("stopListening"));
    } catch (const PlatformException &error) {
        logError("stopListening", error);
        return error.message();
    }
    log("stopListening", QStringLiteral("stopListening executed"));
    return std::nullopt;
}

std::optional<QString> MediaEventService::askPermission()
{
    try {
        _channel->invokeMethod(QStringLiteral("askPermission"));
    } catch (const PlatformException &error) {
        logError("askPermission", error);
        return error.message();
    }
    log("askPermission", QStringLiteral("askPermission launched"));
    return std::nullopt;
}

// Ignores methods other than "onMediaEvent". What it throws, or the callback throws, passes up to
// MediaKeyChannel::callHandler, which catches it and reports it to the error sink.
void MediaEventService::onMethodCall(const Callback &callback, const QString &method, const QVariant &arguments)
{
    if (method != QLatin1String("onMediaEvent"))
        return;
    const QVariant name = arguments.toMap().value(QStringLiteral("mediaEventType"));
    if (name.typeId() != QMetaType::QString)
        throw std::runtime_error("Unexpected mediaEventType: " + name.toString().toStdString());
    log("onMediaEvent", QStringLiteral("mediaEventType: ") + name.toString());
    // A name that matches no enumerator gives an empty optional, so the callback receives known
    // types only.
    const std::optional<MediaEventTypes> type = enumFromName<MediaEventTypes>(name.toString().toStdString());
    if (!type)
        throw std::runtime_error("Unsupported mediaEventType: " + name.toString().toStdString());
    callback(*type);
}

void MediaEventService::log(const char *operation, const QString &message)
{
    _logger.d(Json{{"type", logTypeOf(operation)}, {"message", toStd(message)}});
}

void MediaEventService::logError(const char *operation, const PlatformException &error)
{
    _logger.e(Json{{"type", logTypeOf(operation)},
                   {"error", toStd(QStringLiteral("code: ") + error.code() + QStringLiteral(", message: ") + error.message())}});
}

} // namespace kestrova

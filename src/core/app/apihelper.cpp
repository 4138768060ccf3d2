/*
 * Posts one JSON request and turns whatever comes back into an Outcome: a response or a failure
 * text. send() builds the request from the application profile, waits for the reply under a time
 * limit and parses the body, then lets judge() decide from the status and the body's errorMessage
 * whether the request failed.
 */
#include "app/apihelper.h"

#include "app/globalcontroller.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

namespace kestrova {

namespace {

QNetworkAccessManager &network()
{
    // One manager for the run, owned by the application so it goes before Qt does.
    static QPointer<QNetworkAccessManager> manager;
    // The QPointer turns null when the application deletes the manager, so no dangling pointer is
    // used here.
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

// Frees a reply through the event loop, since a QNetworkReply must not be deleted directly while
// one of its own signals is being handled.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

std::optional<QString> errorMessageOf(const std::optional<Json> &body)
{
    // Covers a body that did not parse as well as an array or a bare value; neither can carry a
    // message.
    if (!body || !body->is_object())
        return std::nullopt;
    const auto found = body->find("errorMessage");
    if (found == body->end() || found->is_null())
        return std::nullopt;
    // A message that is not text is passed on as JSON, so 12 becomes "12".
    return found->is_string() ? fromStd(found->get<std::string>()) : fromStd(dumpJson(*found));
}

} // namespace

std::optional<QString> ApiHelper::judge(int statusCode, const std::optional<QString> &errorMessage)
{
    // Checked before the message is looked at: a 503 reads "Server Error" whatever its body says.
    if (statusCode >= 500 && statusCode <= 599)
        return QStringLiteral("Server Error");
    if (statusCode == 404)
        return QStringLiteral("Server is unreachable, please try again later");
    // Without a message, status 400 gives "Error 400: null".
    const QString message = errorMessage.value_or(QStringLiteral("null"));
    if (statusCode == 401)
        return QStringLiteral("Unauthorized: ") + message;
    if (statusCode < 200 || statusCode > 299)
        return QStringLiteral("Error %1: %2").arg(statusCode).arg(message);
    // From here the status is 2xx, and a 200 that carries an errorMessage still counts as failed.
    if (!errorMessage)
        return std::nullopt;
    return QStringLiteral("Error: ") + *errorMessage;
}

QCoro::Task<ApiHelper::Outcome> ApiHelper::send(Json body, QString endpoint, int timeoutSeconds)
{
    Outcome outcome;
    try {
        const AppProfile &profile = GlobalController::appProfile();
        // The base address ends with "/"; nothing is added between.
        QNetworkRequest request(QUrl(profile.apiUrl + endpoint));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; charset=utf-8"));
        request.setRawHeader("Accept", "application/json");
        request.setRawHeader(profile.apiKeyName.toUtf8(), profile.apiKey.toUtf8());
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(maximumRedirects);
        const std::unique_ptr<QNetworkReply, DeleteLater> reply(
            network().post(request, QByteArray::fromStdString(dumpJson(body))));

        // The limit is for the whole request, not for a pause between bytes.
        bool timedOut = false;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, reply.get(), [&timedOut, &reply] {
            timedOut = true;
            // Aborting finishes the reply, which resumes the co_await below; the flag tells this
            // apart from other endings.
            reply->abort();
        });
        limit.start(std::chrono::seconds(timeoutSeconds));
        QNetworkReply *const awaited = reply.get();
        co_await awaited;
        limit.stop();

        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No status code means that no HTTP answer arrived, for example when the host refused the
        // connection.
        if (timedOut || !status.isValid())
            co_return Outcome{std::nullopt, QStringLiteral("Connection Error")};

        const QByteArray bytes = reply->readAll();
        std::optional<Json> parsed;
        QString parseFailure;
        try {
            parsed = bytes.trimmed().isEmpty() ? Json() : parseJson(std::string_view(bytes.constData(), bytes.size()));
        } catch (const std::exception &error) {
            // Kept aside so that the status is judged first: a 502 with an HTML page reports
            // "Server Error", not a parse error.
            parseFailure = QString::fromUtf8(error.what());
        }
        if (const std::optional<QString> failure = judge(status.toInt(), errorMessageOf(parsed)))
            co_return Outcome{std::nullopt, *failure};
        if (!parsed)
            co_return Outcome{std::nullopt, parseFailure};
        outcome.response = ApiResponse{status.toInt(), std::move(*parsed)};
    } catch (const std::exception &error) {
        outcome.failure = QString::fromUtf8(error.what());
    }
    co_return outcome;
}

} // namespace kestrova

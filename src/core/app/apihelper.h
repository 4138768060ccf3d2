#pragma once

#include "common/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace kestrova {

// A successful answer of the server: its status (2xx) and its JSON body (null when empty).
struct ApiResponse
{
    int statusCode = 0;
    Json body;
};

// The one kind of server request: a JSON object POSTed to the profile's base address plus an
// endpoint, answered with a JSON object. Every failure becomes one text for the error action.
class ApiHelper
{
public:
    static constexpr int defaultTimeoutSeconds = 60;
    static constexpr int maximumRedirects = 5;

    // The outcome before the caller's actions: a response, or the failure text.
    struct Outcome
    {
        std::optional<ApiResponse> response;
        QString failure;
    };

    // Never raises: a failure anywhere, the success action included, goes to onError.
    template<typename T>
    static QCoro::Task<T> call(Json body, std::function<T(const QString &error)> onError, QString endpoint,
                               std::function<T(const ApiResponse &response)> onSuccess,
                               int timeoutSeconds = defaultTimeoutSeconds)
    {
        QCoro::Task<Outcome> request = send(std::move(body), std::move(endpoint), timeoutSeconds);
        const Outcome outcome = co_await request;
        if (!outcome.response)
            co_return onError(outcome.failure);
        QString failure;
        try {
            co_return onSuccess(*outcome.response);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        } catch (...) {
            failure = QStringLiteral("Unexpected error");
        }
        co_return onError(failure);
    }

    static QCoro::Task<Outcome> send(Json body, QString endpoint, int timeoutSeconds);

    // The failure text for an answered request, or none when it succeeded (the rules in order).
    static std::optional<QString> judge(int statusCode, const std::optional<QString> &errorMessage);
};

} // namespace kestrova

/*
 * Logs the error that escaped a detached task, rethrowing it from its pointer so that its type
 * decides which text is logged.
 */
#include "app/asynchelper.h"

#include "app/globalcontroller.h"

namespace kestrova {

void AsyncHelper::logEscaped(const std::exception_ptr &error) noexcept
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &escaped) {
        GlobalController::logUnhandledAsyncError(QString::fromUtf8(escaped.what()));
    } catch (...) {
        GlobalController::logUnhandledAsyncError(QStringLiteral("unknown error"));
    }
}

} // namespace kestrova

#pragma once

#include <QCoro/QCoroTask>

#include <exception>

namespace kestrova {

// Starts coroutines that nobody awaits (a click starting a dialog flow, a timer starting
// start-up). Such a task has no caller to hand its error to, so an error escaping it is
// logged as an unhandled async error and the program goes on.
class AsyncHelper
{
public:
    template<typename T>
    static void detach(QCoro::Task<T> task)
    {
        guard(std::move(task));
    }

private:
    template<typename T>
    static QCoro::Task<> guard(QCoro::Task<T> task)
    {
        try {
            co_await task;
        } catch (...) {
            logEscaped(std::current_exception());
        }
    }

    static void logEscaped(const std::exception_ptr &error) noexcept;
};

} // namespace kestrova

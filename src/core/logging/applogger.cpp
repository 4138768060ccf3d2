/*
 * Wraps each message in a LogEntry, asks the filter, and sends the printer's lines to the output.
 * Errors also collect the caller's stack, which is attached only while its hash is unknown. The
 * output is not owned and must outlive the logger.
 */
#include "logging/applogger.h"

#if defined(__GLIBC__)
#include <cxxabi.h>
#include <execinfo.h>
#endif

#include <cstdlib>
#include <memory>

namespace kestrova {

namespace {

#if defined(__GLIBC__)
// "module(mangled+offset) [address]" -> "demangled+offset (module)"
QString describeFrame(const char *symbol)
{
    // Example: "app(_Z3foov+0x1c) [0x55]" becomes "foo()+0x1c (app)". A frame without a symbol
    // name, such as "app(+0x1c) [0x55]", is returned unchanged.
    const QString text = QString::fromLocal8Bit(symbol);
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype plus = text.indexOf(QLatin1Char('+'), open);
    const qsizetype close = text.indexOf(QLatin1Char(')'), open);
    if (open < 0 || plus < 0 || close < plus || plus == open + 1)
        return text;
    const QByteArray mangled = text.mid(open + 1, plus - open - 1).toLocal8Bit();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), &std::free);
    // Names that are not mangled C++, such as main, fail to demangle and are shown as they are.
    const QString name = status == 0 ? QString::fromLocal8Bit(demangled.get()) : QString::fromLocal8Bit(mangled);
    return name + text.mid(plus, close - plus) + QStringLiteral(" (") + text.left(open) + QLatin1Char(')');
}
#endif

} // namespace

AppLogger::AppLogger(LoggerFilter filter, LoggerPrinter printer, LoggerOutput *output)
    : _filter(filter), _printer(printer), _output(output)
{
}

void AppLogger::d(const LogMessage &message)
{
    log(LogLevel::debug, message);
}

void AppLogger::e(const LogMessage &message)
{
    // Skips one more frame, this method's own, so that the trace starts at the caller.
    QString stackTrace = currentStackTrace(1);
    {
        // The lock covers the set alone and is released before the entry is written. Once the set
        // is full, new stacks are no longer remembered and print in full each time, while those
        // already stored stay shortened.
        const QMutexLocker locked(&_stacks);
        const size_t key = qHash(stackTrace);
        if (_loggedStacks.contains(key))
            stackTrace.clear();
        else if (_loggedStacks.size() < maxKnownStacks)
            _loggedStacks.insert(key);
    }
    log(LogLevel::error, message, stackTrace);
}

void AppLogger::log(LogLevel level, const LogMessage &message, const QString &stackTrace)
{
    const LogEntry entry{level, message, stackTrace};
    if (_filter.shouldLog(entry))
        _output->output(_printer.log(entry));
}

QString AppLogger::currentStackTrace(int skipFrames)
{
#if defined(__GLIBC__)
    void *frames[64];
    const int count = backtrace(frames, 64);
    // backtrace_symbols returns one malloc'd block holding the strings as well, so a single free
    // releases everything.
    std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    if (!symbols)
        return {};
    QString trace;
    // Frame 0 is this function. With skipFrames 1 the loop starts at index 2, which is printed as
    // #0.
    for (int i = 1 + skipFrames, number = 0; i < count; ++i, ++number)
        trace += QStringLiteral("#%1 ").arg(number) + describeFrame(symbols.get()[i]) + QLatin1Char('\n');
    return trace;
#else
    Q_UNUSED(skipFrames);
    return {};
#endif
}

} // namespace kestrova

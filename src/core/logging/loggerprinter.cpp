/*
 * Formats a LogEntry as console lines, the message first and then one line for each stack frame.
 * All of them repeat the same label and time, so each line can be read alone. The colour sequences
 * added here are the ones LoggerOutput strips for the file.
 */
#include "logging/loggerprinter.h"

#include <QDateTime>

#include <chrono>

namespace kestrova {

namespace {

struct LevelStyle
{
    const char *prefix;
    int colour; // 256-colour palette index, -1: none
};

LevelStyle styleOf(LogLevel level)
{
    switch (level) {
    case LogLevel::verbose:
        return {"[V]", 232 + 12}; // grey: 232 + 0.5 x 23 rounded half up
    case LogLevel::debug:
        return {"[D]", -1};
    case LogLevel::info:
        return {"[I]", 12};
    case LogLevel::warning:
        return {"[W]", 208};
    case LogLevel::error:
        return {"[E]", 196};
    case LogLevel::wtf:
        return {"[WTF]", 199};
    }
    // Reached only by a value outside the enumerators, which is shown like debug.
    return {"[D]", -1};
}

qint64 nowMicroseconds()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

} // namespace

QString LoggerPrinter::label(LogLevel level)
{
    const LevelStyle style = styleOf(level);
    const QString prefix = QString::fromLatin1(style.prefix);
    if (style.colour < 0)
        return prefix;
    // An error label becomes ESC[38;5;196m[E]ESC[0m; the closing reset keeps the colour off the
    // rest of the line.
    return QStringLiteral("\x1b[38;5;%1m").arg(style.colour) + prefix + QStringLiteral("\x1b[0m");
}

QString LoggerPrinter::timeText(qint64 microsecondsSinceEpoch)
{
    // QDateTime keeps milliseconds only; the microseconds within the millisecond are added by hand.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(microsecondsSinceEpoch / 1000);
    // Example: a count ending in 123007 gives 123 milliseconds and 7 microseconds, printed as
    // ".123007"; the zero padding keeps the 7 in its proper place.
    const int microseconds = int(microsecondsSinceEpoch % 1000);
    QString text = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (microseconds != 0)
        text += QStringLiteral("%1").arg(microseconds, 3, 10, QLatin1Char('0'));
    return text;
}

QStringList LoggerPrinter::log(const LogEntry &entry) const
{
    const QString head = label(entry.level) + QLatin1Char(' ')
                         + timeText(nowMicroseconds()) + QStringLiteral(" -");
    QStringList lines{head + QLatin1Char(' ') + entry.message.text()};
    // Skipping empty parts drops the piece after the trace's final line feed, and an empty trace
    // adds no lines.
    for (const QString &piece : entry.stackTrace.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines.append(head + QLatin1Char(' ') + piece);
    return lines;
}

} // namespace kestrova

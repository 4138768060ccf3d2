#pragma once

#include <QString>

#include <stdexcept>

namespace kestrova {

// A failure reported by the native side of a platform channel: a code and a message.
class PlatformException : public std::runtime_error
{
public:
    PlatformException(const QString &code, const QString &message)
        : std::runtime_error((code + QStringLiteral(": ") + message).toStdString()),
          _code(code),
          _message(message)
    {
    }

    const QString &code() const { return _code; }
    const QString &message() const { return _message; }

private:
    QString _code;
    QString _message;
};

} // namespace kestrova

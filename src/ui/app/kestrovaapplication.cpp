/*
 * Routes critical Qt messages and exceptions that escape event delivery to GlobalController's
 * unhandled-error log. The constructor installs the message handler, and notify wraps every event
 * the application delivers.
 */
#include "app/kestrovaapplication.h"

#include "app/globalcontroller.h"

namespace kestrova {

namespace {

QtMessageHandler toolkitHandler = nullptr;

// Called from any thread, often from code that cannot take an exception: it never throws.
void logToolkitMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) noexcept
{
    // Logged before forwarding, because Qt's default handler ends the program on a fatal message.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        GlobalController::logUnhandledError(message);
    if (toolkitHandler)
        toolkitHandler(type, context, message);
}

} // namespace

KestrovaApplication::KestrovaApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("kestrova"));
    setApplicationVersion(QStringLiteral(KESTROVA_VERSION));
    // The previous handler is kept so that messages of every type still reach it.
    toolkitHandler = qInstallMessageHandler(logToolkitMessage);
}

bool KestrovaApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        GlobalController::logUnhandledError(QString::fromUtf8(error.what()));
    } catch (...) {
        GlobalController::logUnhandledError(QStringLiteral("unknown error"));
    }
    // The event whose handler threw is reported as not handled.
    return false;
}

} // namespace kestrova

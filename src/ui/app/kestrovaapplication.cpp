#include "app/kestrovaapplication.h"

#include "app/globalcontroller.h"

namespace kestrova {

namespace {

QtMessageHandler toolkitHandler = nullptr;

void logToolkitMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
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
    return false;
}

} // namespace kestrova

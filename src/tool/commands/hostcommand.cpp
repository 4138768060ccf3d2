/*
 * Runs a host without a prompter screen until a termination signal arrives. The arguments are
 * checked first, standard output is set aside for the results, and the services are installed and
 * configured before the document is opened and the server activated. After the event loop ends,
 * the server is deactivated before the registry that owns the services is cleared. Bad input
 * returns 2, a failed activation 1 and an orderly end 0.
 */
#include "toolcommandregistry.h"

#include "host/headlesshostport.h"
#include "host/headlesswebport.h"

#include "app/apppages.h"
#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "composition/appcomposition.h"
#include "editor/editorcontroller.h"
#include "files/filehelper.h"
#include "i18n/apptranslations.h"
#include "remote/remotemanagerservice.h"
#include "web/webremoteservice.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace kestrova;

namespace {

// The prompter view a headless host lays scripts out for.
const QSizeF hostViewSize(1920, 1080);

// A signal only writes a byte; the event loop reads it and ends the run in order.
int signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    // A handler may interrupt any code, so it sticks to write, which is allowed there. The result
    // is ignored because nothing could be done about a failure at this point.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

void quitOnTerminationSignals(QObject *context)
{
    // The pair must exist before the handlers are installed, or an early signal would write to
    // descriptor -1.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        throw std::runtime_error("cannot watch for termination signals");
    auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier] {
        // The byte stays unread and the socket stays readable, so an enabled notifier would keep
        // firing while the loop winds down.
        notifier->setEnabled(false);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

struct HostOptions
{
    QString address;
    // Unset leaves the port range of the existing configuration as it is.
    std::optional<int> port;
    std::optional<QString> document;
};

// Throws std::invalid_argument with the one-line reason for a usage error.
HostOptions parseHostOptions(const QStringList &args)
{
    HostOptions options;
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const QString &name = args[i];
        if (i + 1 >= args.size())
            throw std::invalid_argument(name.toStdString() + " needs a value");
        const QString &value = args[i + 1];
        if (name == QLatin1String("--address")) {
            if (QHostAddress(value).isNull())
                throw std::invalid_argument("not an IP address: " + value.toStdString());
            options.address = value;
        } else if (name == QLatin1String("--port")) {
            bool ok = false;
            const int port = value.toInt(&ok);
            // Port 0, which asks the system for any free port, is turned down along with text and
            // values above 65535.
            if (!ok || port < 1 || port > 65535)
                throw std::invalid_argument("not a port: " + value.toStdString());
            options.port = port;
        } else if (name == QLatin1String("--document")) {
            options.document = value;
        } else {
            throw std::invalid_argument("unknown option: " + name.toStdString());
        }
    }
    if (options.address.isEmpty())
        throw std::invalid_argument("--address is required");
    return options;
}

int runHost(const QStringList &args)
{
    HostOptions options;
    try {
        options = parseHostOptions(args);
        // The result is dropped: this reading only lets a bad document end the run before any
        // service exists. The editor opens the file again later.
        if (options.document)
            toolReadDocument(*options.document);
    } catch (const std::exception &error) {
        toolPrintError(QStringLiteral("Error: ") + QString::fromUtf8(error.what()));
        return 2;
    }

    // Standard output carries only the host ID and the port: the log's echo of every line is
    // sent to standard error instead.
    std::fflush(stdout);
    // The copy has to be made before descriptor 1 is pointed at standard error, since afterwards
    // the original output could no longer be reached.
    std::FILE *results = ::fdopen(::dup(STDOUT_FILENO), "w");
    if (!results || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        throw std::runtime_error("cannot keep standard output for the results");
    GlobalController::staticInitialize({}, QStringLiteral("main"));
    ControllerRegistry &registry = ControllerRegistry::instance();
    registry.put(std::make_unique<GlobalController>());
    AppTranslations::setCurrentLocale(QStringLiteral("en"), QStringLiteral("US"));
    FileHelper::setCacheLocation(GlobalController::documentsDirectory(), GlobalController::appProfile().appTitle);

    // The program's host side, with the headless prompter in place of the prompter screen.
    RemoteManagerService &remote = AppComposition::installHostServices([](RemoteManagerService &remoteManager) {
        auto host = std::make_unique<HeadlessHostPort>(remoteManager, hostViewSize);
        // The web port keeps working with the host port after the move below, because moving a
        // unique_ptr leaves the object at its address.
        auto web = std::make_unique<HeadlessWebPort>(*host);
        return AppComposition::HostPorts{std::move(host), std::move(web)};
    });
    RemoteLinkConfig config = remote.config();
    // Both ends get the same value, so --port 9065 leaves 9065 as the only port in the range.
    if (options.port)
        config.firstPort = config.lastPort = *options.port;
    remote.setConfig(config);
    const WebRemoteService &web = registry.find<WebRemoteService>();
    // The editor as the program's editor route binds it.
    AppPages::find(AppRoutes::editor)->binding(AppRoutes::editor);
    // Waits until the opening has finished, so the server is not activated while the document is
    // still loading.
    if (options.document)
        QCoro::waitFor(registry.find<EditorController>().openDocumentFile(*options.document));

    const auto [hostId, error] = QCoro::waitFor(remote.activateServer(options.address));
    if (error) {
        toolPrintError(QStringLiteral("Error: ") + *error);
        return 1;
    }
    // The port is whatever follows the last colon of the host ID: an ID ending in ":9061" puts
    // 9061 on the second line. Colons earlier in the ID do no harm.
    std::fputs(qPrintable(hostId + u'\n' + hostId.section(u':', -1) + u'\n'), results);
    std::fputs(qPrintable(QStringLiteral("web: ") + web.pageAddress() + u'\n'), results);
    // A stream that leads to a pipe or file is buffered, so without the flush a waiting reader
    // would see nothing while the loop runs.
    std::fflush(results);

    QObject context;
    // A signal that arrives between this call and exec is not lost: its byte waits in the socket
    // and ends the loop once it starts.
    quitOnTerminationSignals(&context);
    QCoreApplication::exec();
    remote.deactivateServer();
    // Closes an open prompter and frees the services while the application still runs.
    registry.clear();
    // The main loop has already returned and will not carry out deferred deletions, so those still
    // queued after the clearing are run by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

const ToolCommandRegistry::Registrar registrar(
    QStringLiteral("host"),
    QStringLiteral("host --address A [--port P] [--document FILE]   runs a headless host on address A (port P, or "
                   "the first free of 9060 to 9070) with FILE open in its editor; prints the host ID, the port and the "
                   "web remote's address with its token, logs to stderr, ends on SIGINT or SIGTERM"),
    runHost);

} // namespace

/*
 * Runs the two switches of the remote screen as coroutines over the shared service. A toggle
 * returns at once if its side is busy; otherwise it marks the side busy, lets a switch function
 * turn the link on or off according to its present state, and clears the mark. The switch
 * functions return an error or none and show their own success notices, while reportFailure turns
 * both returned errors and exceptions into one failure notice.
 */
#include "remotescreen/remotecontroller.h"

#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "remote/remotemanagerservice.h"

namespace kestrova {

namespace {

void showInfo(const char *key)
{
    MiscHelper::showSnackbar(AppTranslations::tr(QString::fromLatin1(key)));
}

// The link's failure, said as a sentence of the mode it concerns.
void showFailure(const char *key, const QString &message)
{
    // The log gets the untranslated key, so its entries read the same in every language; the user
    // sees the translated sentence with the message filled in.
    GlobalController::appLogger().e(QString::fromLatin1(key) + QStringLiteral(": ") + message);
    MiscHelper::showSnackbar(AppTranslations::tr(QString::fromLatin1(key), QStringList(message)),
                             MiscHelperSnackbarTypes::error);
}

// Only the service, which lives for the run, is touched after a wait: the screen and its
// controller may be gone by then.
QCoro::Task<RemoteError> switchServer(RemoteManagerService &service)
{
    if (service.serverActivated()) {
        if (RemoteError error = service.deactivateServer())
            co_return error;
        showInfo("remoteHostModeDeactivatedMessage");
        co_return std::nullopt;
    }
    QCoro::Task<RemoteServer::IdResult> lookup = service.getId();
    const RemoteServer::IdResult identity = co_await lookup;
    if (!identity.first)
        co_return identity.second.value_or(QStringLiteral("Unexpected: no address and no error"));
    QCoro::Task<std::pair<QString, RemoteError>> activation = service.activateServer(identity.first->address);
    const RemoteError error = (co_await activation).second;
    if (error)
        co_return error;
    showInfo("remoteHostModeActivatedMessage");
    co_return std::nullopt;
}

// The host ID is taken by value: the field may be edited or destroyed during the wait, and the ID
// stored afterwards must be the one used to connect.
QCoro::Task<RemoteError> switchClient(RemoteManagerService &service, GlobalController &global, QString hostId)
{
    if (service.clientConnected()) {
        if (RemoteError error = service.disconnectClient())
            co_return error;
        showInfo("remoteControllerModeDisconnectedMessage");
        co_return std::nullopt;
    }
    QCoro::Task<RemoteError> connection = service.connectClient(hostId);
    if (RemoteError error = co_await connection)
        co_return error;
    // Reached only after a successful connect, so a mistyped ID does not replace the last working
    // one.
    global.appSettings.lastEnteredHostId = hostId;
    global.persistAppSettings();
    showInfo("remoteControllerModeConnectedMessage");
    co_return std::nullopt;
}

// Awaits one switch and shows what went wrong.
QCoro::Task<> reportFailure(const char *key, QCoro::Task<RemoteError> work)
{
    // A std::exception from the switch is rethrown at the co_await and ends here, so the toggle
    // still goes on to clear its busy mark.
    try {
        if (const RemoteError error = co_await work)
            showFailure(key, *error);
    } catch (const std::exception &error) {
        showFailure(key, QString::fromUtf8(error.what()));
    }
}

} // namespace

void RemoteController::onInit()
{
    ControllerRegistry &registry = ControllerRegistry::instance();
    GlobalController &global = *_globalController.set(&registry.find<GlobalController>());
    RemoteManagerService &service = *_remoteManagerService.set(&registry.find<RemoteManagerService>());
    // The stored ID fills an empty field; an ID typed since this run began stays on reopening.
    if (const auto &hostId = global.appSettings.lastEnteredHostId; hostId && service.clientHostId().isEmpty())
        service.setClientHostId(*hostId);
    // Comes last because the step above may just have filled the service's ID, which is the
    // field's first text.
    _clientHostIdController.set(std::make_unique<TextFieldController>(service.clientHostId()));
}

void RemoteController::setClientHostIdText(const QString &text)
{
    // Both copies are needed: connecting reads the field, while the service's copy outlives this
    // controller and refills the field in the next onInit.
    clientHostIdController().setText(text);
    remoteManagerService().setClientHostId(text);
}

QCoro::Task<> RemoteController::toggleServerActivation()
{
    // Held as a local reference because this controller may be gone after the wait, when the busy
    // mark is cleared through it.
    RemoteManagerService &service = remoteManagerService();
    if (service.serverBusy())
        co_return;
    service.setServerBusy(true);
    co_await reportFailure("remoteHostModeFailedMessage", switchServer(service));
    service.setServerBusy(false);
}

QCoro::Task<> RemoteController::toggleClientConnection()
{
    RemoteManagerService &service = remoteManagerService();
    if (service.clientBusy())
        co_return;
    // Set before the first wait, so a second press during the connect finds the mark and returns.
    service.setClientBusy(true);
    co_await reportFailure("remoteControllerModeFailedMessage",
                           switchClient(service, globalController(), clientHostIdController().text()));
    service.setClientBusy(false);
}

} // namespace kestrova

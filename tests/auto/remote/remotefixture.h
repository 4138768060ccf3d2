/*
 * Runs hosts and controllers in one process over loopback, with scripted ports in place of the
 * editor, the prompter and the dialogs. A test makes services through the fixture, activates one
 * as host and passes the id it gets to connect on another. The fixture must stay alive while they
 * are in use, because the program's dialog port points into it.
 */
#pragma once

#include "input/testlog.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"
#include "remote/remotemanagerservice.h"
#include "command/clientrequestsetupcommand.h"

#include <QCoro/QCoroTask>

#include <memory>

// The host's editor as the link sees it: a scripted open document, and the sent documents it got.
class FakeEditorPort : public kestrova::RemoteEditorPort
{
public:
    OpenDocument document;
    std::optional<QString> answer;
    QList<kestrova::Json> received;

    OpenDocument documentForRemote() override { return document; }
    QCoro::Task<std::optional<QString>> openDocumentFromRemote(kestrova::Json payload) override
    {
        received.append(payload);
        co_return answer;
    }
};

class FakePrompterPort : public kestrova::RemotePrompterPort
{
public:
    QStringList setups;
    void setupPrompter(const kestrova::ClientRequestSetupCommand &command) override
    {
        setups.append(command.universalDocument());
    }
};

// Services on loopback only: every service's own address is 127.0.0.1, and each host tries two ports
// that were free when the service was made, never the fixed ones another program may hold.
class RemoteFixture
{
public:
    // The dialog port is shared by the whole program, so only one fixture can be in use at a time.
    // The destructor clears it before the dialogs member is destroyed, which leaves no dangling
    // pointer.
    RemoteFixture() { kestrova::MiscHelper::setDialogPort(&dialogs); }
    ~RemoteFixture() { kestrova::MiscHelper::setDialogPort(nullptr); }

    std::unique_ptr<kestrova::RemoteManagerService> makeService(kestrova::ProfileModes mode = kestrova::ProfileModes::main)
    {
        auto service = std::make_unique<kestrova::RemoteManagerService>(log.logger(), mode);
        // This is a local copy; the port change takes effect only once it is handed back through
        // setConfig.
        kestrova::RemoteLinkConfig config = service->config();
        config.useFreePorts(QHostAddress::LocalHost);
        service->setConfig(config);
        service->setIdLookup([]() -> QCoro::Task<kestrova::RemoteServer::IdResult> {
            co_return kestrova::RemoteServer::IdResult{
                kestrova::HostIdentity{QStringLiteral("127.0.0.1"), QStringLiteral("(Unknown)")}, std::nullopt};
        });
        return service;
    }

    // waitFor runs the event loop until the task ends, which host and controller need as they
    // share this thread. A failure is only logged here; it shows up when the caller uses the id.
    static QString activate(kestrova::RemoteManagerService &host)
    {
        const auto [hostId, error] = QCoro::waitFor(host.activateServer(QStringLiteral("127.0.0.1")));
        if (error)
            qWarning("activation failed: %s", qPrintable(*error));
        return hostId;
    }

    static kestrova::RemoteError connect(kestrova::RemoteManagerService &controller, const QString &hostId)
    {
        return QCoro::waitFor(controller.connectClient(hostId));
    }

    bool snackbarShown(const QString &message) const
    {
        for (const auto &snackbar : dialogs.snackbars) {
            if (snackbar.message == message)
                return true;
        }
        return false;
    }

    TestLog log;
    kestrova::ScriptedDialogPort dialogs;
};

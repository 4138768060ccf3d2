#include "kestrovatest.h"
#include "webfixture.h"

#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/navigationport.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"
#include "remote/remotelinkconfig.h"
#include "remote/remotemanagerservice.h"
#include "web/webremoteservice.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

using namespace kestrova;

// The web pages belong to host mode, not to the Remote screen: after the program's start-up,
// host mode turned on without that screen ever shown serves them.
class TestWebStartup : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _data;
    ScriptedDialogPort _dialogs;
    RemoteManagerService *_host = nullptr;
    quint16 _port = 0;

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("KESTROVA_DATA_DIR", _data.path().toUtf8());
        MiscHelper::setDialogPort(&_dialogs);
        GlobalController::staticInitialize({}, QStringLiteral("main"));
        ControllerRegistry &registry = ControllerRegistry::instance();
        GlobalController &global = *registry.put(std::make_unique<GlobalController>());
        QVERIFY(QCoro::waitFor(global.initialize({})));
        QVERIFY(registry.isRegistered<RemoteManagerService>());
        _host = &registry.find<RemoteManagerService>();
        // Loopback only, on ports free now rather than the fixed ones another program may hold.
        RemoteLinkConfig config = _host->config();
        config.useFreePorts(QHostAddress::LocalHost);
        _host->setConfig(config);
        _host->setIdLookup([]() -> QCoro::Task<RemoteServer::IdResult> {
            co_return RemoteServer::IdResult{HostIdentity{QStringLiteral("127.0.0.1"), QStringLiteral("(Unknown)")},
                                             std::nullopt};
        });
        const auto [hostId, error] = QCoro::waitFor(_host->activateServer(QStringLiteral("127.0.0.1")));
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        _port = quint16(hostId.section(u':', -1).toUInt());
        QVERIFY(NavigationPort::instance().currentRoute() != AppRoutes::remote);
    }

    void cleanupTestCase()
    {
        if (_host && _host->serverActivated())
            _host->deactivateServer();
        ControllerRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MiscHelper::setDialogPort(nullptr);
    }

    void pagesAreServedInHostMode_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("shows");
        QTest::newRow("page") << QByteArray("/") << true << 200 << QByteArray("data-action=\"togglePause\"");
        QTest::newRow("view") << QByteArray("/view") << true << 200 << QByteArray("<title>Kestrova confidence view");
        QTest::newRow("no token") << QByteArray("/") << false << 401 << QByteArray("Scan the code on the host");
    }
    void pagesAreServedInHostMode()
    {
        QFETCH(QByteArray, path);
        QFETCH(bool, withToken);
        QFETCH(QByteArray, shows);
        ControllerRegistry &registry = ControllerRegistry::instance();
        QVERIFY(registry.isRegistered<WebRemoteService>());
        const QByteArray token = registry.find<WebRemoteService>().token();
        QVERIFY(!token.isEmpty());
        const HttpResult result = httpRequest(_port, "GET", withToken ? path + "?token=" + token : path);
        QTEST(result.status, "status");
        QVERIFY2(result.body.contains(shows), result.body.left(200).constData());
    }
};

KESTROVA_CORE_TEST_MAIN(TestWebStartup)

#include "tst_webstartup.moc"

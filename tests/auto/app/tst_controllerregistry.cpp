/*
 * Tests the registry that owns the controllers and the navigation that ends their lives. A
 * permanent controller is put once per type and stays. A route controller is registered as a
 * factory under a route, made at the first find() and closed when that route is removed, directly
 * by removeRoute() or through NavigationPort. Both singletons outlive a test function, so init()
 * empties them before each one.
 */
#include "kestrovatest.h"

#include "app/approutes.h"
#include "app/basecontroller.h"
#include "app/controllerregistry.h"
#include "app/navigationport.h"
#include "app/splashcontroller.h"

using namespace kestrova;

namespace {

// Counts onClose() calls of ScreenController across all its instances.
int closedCount = 0;

class ScreenController : public BaseController
{
public:
    void onClose() override { ++closedCount; }
};

// Adds nothing of its own; the registry tells entries apart by type, so the tests need a second
// one.
class ServiceController : public BaseController
{
};

} // namespace

class TestControllerRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        NavigationPort::instance().reset();
        ControllerRegistry::instance().clear();
        // Zeroed last, since emptying the two singletons may still close controllers left by the
        // previous test.
        closedCount = 0;
    }

    void permanentEntriesAreUniquePerType()
    {
        auto &registry = ControllerRegistry::instance();
        ServiceController *service = registry.put(std::make_unique<ServiceController>());
        QCOMPARE(&registry.find<ServiceController>(), service);
        // A second put() throws instead of replacing the entry, so pointers handed out earlier
        // stay valid; putIfAbsent() returns the existing object.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, registry.put(std::make_unique<ServiceController>()));
        const auto make = [] { return std::make_unique<ServiceController>(); };
        QCOMPARE(registry.putIfAbsent<ServiceController>(make), service);
        // Removing a route must not touch permanent entries, which belong to none.
        registry.removeRoute(AppRoutes::editor);
        QVERIFY(registry.isRegistered<ServiceController>());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, registry.find<ScreenController>());
    }

    void routeControllersAreCreatedOnFirstLookupAndClosedWithTheirRoute()
    {
        auto &registry = ControllerRegistry::instance();
        int made = 0;
        // made counts the factory's runs: still 0 after registration, then 1 however often find()
        // is called.
        registry.lazyPut<ScreenController>(AppRoutes::settings, [&made] {
            ++made;
            return std::make_unique<ScreenController>();
        });
        QVERIFY(registry.isRegistered<ScreenController>());
        QCOMPARE(made, 0);
        ScreenController *first = &registry.find<ScreenController>();
        QCOMPARE(&registry.find<ScreenController>(), first);
        QCOMPARE(made, 1);
        registry.removeRoute(AppRoutes::remote);
        QCOMPARE(closedCount, 0);
        registry.removeRoute(AppRoutes::settings);
        QCOMPARE(closedCount, 1);
        QVERIFY(!registry.isRegistered<ScreenController>());
    }

    // The controller's route is left while its own signal is being emitted. Deleting it at once
    // would return into a destroyed sender, so it is closed and unregistered immediately but
    // deleted later.
    void aRouteControllerMayLeaveItsRouteFromItsOwnSignal()
    {
        NavigationPort &navigation = NavigationPort::instance();
        auto &registry = ControllerRegistry::instance();
        navigation.toNamed(AppRoutes::settings);
        registry.lazyPut<ScreenController>(AppRoutes::settings, [] { return std::make_unique<ScreenController>(); });
        ScreenController &screen = registry.find<ScreenController>();
        const QPointer<ScreenController> guard(&screen);
        bool aliveAfterLeaving = false;
        QObject context;
        connect(&screen, &BaseController::updated, &context, [&] {
            navigation.offNamed(AppRoutes::editor);
            aliveAfterLeaving = !guard.isNull();
        });
        screen.update();
        QVERIFY(aliveAfterLeaving);
        QCOMPARE(closedCount, 1);
        QVERIFY(!registry.isRegistered<ScreenController>());
        // QTRY_VERIFY runs the event loop, which gives the postponed deletion its chance.
        QTRY_VERIFY(guard.isNull());
    }

    void rebuildGroups()
    {
        BaseController controller;
        QObject context;
        QStringList redrawn;
        // A watcher without a group hears only update() without groups, and a grouped one only
        // updates that name its group.
        controller.watch(&context, [&] { redrawn << "all"; });
        controller.watch(&context, [&] { redrawn << "b"; }, "groupB");
        controller.watch(&context, [&] { redrawn << "a"; }, "groupA");
        {
            // The watch ends with its context object. Were it still active, "gone" would appear in
            // the list after the plain update() below.
            QObject gone;
            controller.watch(&gone, [&] { redrawn << "gone"; });
        }
        controller.update({"groupA", "groupB"});
        // The order follows the update() list, not the registration, where groupB came first.
        QCOMPARE(redrawn, QStringList({"a", "b"}));
        redrawn.clear();
        controller.update();
        QCOMPARE(redrawn, QStringList({"all"}));
        redrawn.clear();
        controller.update({"groupC"});
        QVERIFY(redrawn.isEmpty());
    }

    void navigationDisposesRouteControllers()
    {
        NavigationPort &navigation = NavigationPort::instance();
        auto &registry = ControllerRegistry::instance();
        QStringList events;
        QObject context;
        connect(&navigation, &NavigationPort::pushed, &context, [&](const QString &name) { events << "+" + name; });
        connect(&navigation, &NavigationPort::removed, &context, [&](int index) { events << QString::number(index); });

        navigation.toNamed(AppRoutes::splash);
        // No test code registers the splash controller; entering the route does it.
        QVERIFY(registry.isRegistered<SplashController>());
        registry.find<SplashController>();
        navigation.offNamed(AppRoutes::editor);
        QVERIFY(!registry.isRegistered<SplashController>());
        QCOMPARE(navigation.currentRoute(), AppRoutes::editor);

        navigation.toNamed(AppRoutes::prompter, {{"hostMode", true}});
        QCOMPARE(navigation.arguments().value("hostMode"), QVariant(true));
        navigation.back();
        navigation.back(); // the last route stays
        QCOMPARE(navigation.stack().size(), 1);
        // offNamed() pushes the new route before it removes the old one, hence "+/editor" and then
        // index 0. That leaves the editor at index 0 and the prompter at 1, which the first back()
        // removes; the second back() adds no event.
        QCOMPARE(events, QStringList({"+/", "+/editor", "0", "+/prompter", "1"}));
        // An unknown route throws and leaves the current one in place.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, navigation.toNamed(QStringLiteral("/nowhere")));
        QCOMPARE(navigation.currentRoute(), AppRoutes::editor);
    }
};

KESTROVA_CORE_TEST_MAIN(TestControllerRegistry)
#include "tst_controllerregistry.moc"

// The screen the prompter opens on, on an offscreen desktop of two screens: the field that
// chooses it, the main window's move there and back, an unplugged prompter screen, and the
// prompter opened through its route with the real window manager.
#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/mainwindow.h"
#include "app/mainwindowmanager.h"
#include "composition/appcomposition.h"
#include "app/navigationport.h"
#include "dialogs/customdialog.h"
#include "dialogs/widgetdialogport.h"
#include "document/universaldocument.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"
#include "prompter/promptercontroller.h"
#include "prompter/prompterpage.h"
#include "prompter/prompterscroller.h"
#include "properties/properties.h"
#include "settings/prompterscreendialog.h"
#include "settings/prompterscreenfield.h"
#include "settings/settingsstore.h"

#include <QApplication>
#include <QPushButton>
#include <QCoro/QCoroTask>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;

namespace {

// The desktop of the test: the main window's screen and the prompter's portrait monitor.
const QRect deskGeometry(0, 0, 1280, 800);
// Starts at x = 1280, where the desk ends, so the two screens touch without overlapping. It is
// higher than wide, which lets a test tell by shape alone which screen a layout was made for.
const QRect glassGeometry(1280, 0, 800, 1280);

// Returns nullptr when no screen has the name, so a comparison with a real screen fails instead of
// matching by chance.
QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

QString documentText()
{
    auto document = UniversalDocument::empty(Properties::settingsDefaults());
    Json content = Json::array();
    for (int i = 0; i < 30; ++i)
        content.push_back(Json{{"insert", QStringLiteral("Line %1\n").arg(i).toStdString()}});
    document.addScript(dumpJsonQ(content), QStringLiteral("Script"));
    const QString text = dumpJsonQ(document.toJson());
    document.close();
    return text;
}

} // namespace

// Runs the real window manager on a real window. Each test gets a new pair of them and default
// settings, while the data folder and its stored settings last for the whole class.
class tst_PrompterScreenChoice : public QObject
{
    Q_OBJECT

private:
    GlobalController &global() const { return ControllerRegistry::instance().find<GlobalController>(); }
    // The settings as the store holds them on disk.
    AppSettings storedSettings() const
    {
        // Read from the file and not from the controller, so a choice that was only kept in memory
        // does not pass as stored.
        QFile file(QDir(_data.path()).filePath(QStringLiteral(".kestrova.db.gs")));
        if (!file.open(QIODevice::ReadOnly))
            return AppSettings::defaults();
        // The text is parsed twice: the store is an object, and its "appSettings" entry is a
        // string that holds JSON itself.
        const std::optional<Json> store = SettingsStore::parseStoreText(file.readAll());
        return AppSettings::fromJson(parseJson(store->at("appSettings").get<std::string>()));
    }
    void choose(PrompterScreenField &field, int index)
    {
        // Setting the index from code does not emit activated(), which a combo box keeps for
        // choices by the user. It is emitted by hand so that the field takes this for one.
        field.setCurrentIndex(index);
        Q_EMIT field.activated(index);
    }

    QTemporaryDir _data;
    ScriptedDialogPort _dialogs;
    std::unique_ptr<MainWindow> _window;
    MainWindowManager *_manager = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        // The other tests are meaningless without the desktop that main() describes, so this is
        // checked first, along with which screen is the primary one.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::primaryScreen()->name(), QStringLiteral("Desk"));
        // Set before the controller is created, so that the settings go to the temporary folder
        // and not to the user's own.
        qputenv("KESTROVA_DATA_DIR", _data.path().toUtf8());
        GlobalController::staticInitialize({}, QStringLiteral("main"));
        ControllerRegistry::instance().put(std::make_unique<GlobalController>());
        MiscHelper::setDialogPort(&_dialogs);
    }

    void init()
    {
        global().appSettings = AppSettings::defaults();
        _window = std::make_unique<MainWindow>(GlobalController::appProfile());
        _manager = new MainWindowManager(_window.get());
        WindowManagerPort::setInstance(_manager);
        // Lies wholly on the desk, which is 1280 by 800: the window ends at x = 1000 and y = 720.
        // It is placed before it is shown, so it starts on that screen.
        _window->setGeometry(100, 120, 900, 600);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        // The editor is the route that the prompter returns to when it closes.
        NavigationPort::instance().toNamed(AppRoutes::editor);
    }

    void cleanup()
    {
        // The pages go first, while window and manager still exist; then the port lets go of the
        // manager, and the window is deleted last.
        NavigationPort::instance().reset();
        WindowManagerPort::setInstance(nullptr);
        _window.reset();
    }

    void cleanupTestCase() { MiscHelper::setDialogPort(nullptr); }

    void fieldListsTheScreensAndKeepsAnUnconnectedChoice()
    {
        global().appSettings.prompterScreenName = QStringLiteral("HDMI-9");
        PrompterScreenField field(global());
        QStringList texts;
        for (int i = 0; i < field.count(); ++i)
            texts << field.itemText(i);
        // A chosen screen that is not connected gets an entry of its own at the end, so the choice
        // can be shown and is not lost. Here that is index 3, after the main window's entry and
        // two screens.
        QCOMPARE(texts, (QStringList{QStringLiteral("Same Screen as the Main Window"), QStringLiteral("Desk (1280 × 800)"),
                                     QStringLiteral("Glass (800 × 1280)"), QStringLiteral("HDMI-9 (not connected)")}));
        QCOMPARE(field.currentIndex(), 3);
        QCOMPARE(field.value(), std::optional<QString>(QStringLiteral("HDMI-9")));
        // Listing the screens anew (a monitor came or went) keeps the unconnected choice.
        Q_EMIT qApp->screenAdded(QGuiApplication::primaryScreen());
        // Still 4 entries, so the list was built anew and not added to. Building it moves the
        // current index, which must not be taken for a choice and change the setting.
        QCOMPARE(field.count(), 4);
        QCOMPARE(field.value(), std::optional<QString>(QStringLiteral("HDMI-9")));
        QCOMPARE(global().appSettings.prompterScreenName, std::optional<QString>(QStringLiteral("HDMI-9")));
    }

    void choosingStoresAndPersists()
    {
        PrompterScreenField field(global());
        QCOMPARE(field.currentIndex(), 0);
        QCOMPARE(field.value(), std::nullopt);
        // Index 0 stands for no choice and the screens follow in their order, so 2 is "Glass".
        choose(field, 2);
        QCOMPARE(global().appSettings.prompterScreenName, std::optional<QString>(QStringLiteral("Glass")));
        QCOMPARE(storedSettings().prompterScreenName, std::optional<QString>(QStringLiteral("Glass")));
        choose(field, 0);
        QCOMPARE(global().appSettings.prompterScreenName, std::nullopt);
        QCOMPARE(storedSettings().prompterScreenName, std::nullopt);
    }

    void givingUpAnUnconnectedChoiceDropsItsEntry()
    {
        global().appSettings.prompterScreenName = QStringLiteral("HDMI-9");
        PrompterScreenField field(global());
        QCOMPARE(field.count(), 4);
        choose(field, 1);
        QCOMPARE(storedSettings().prompterScreenName, std::optional<QString>(QStringLiteral("Desk")));
        // The entry existed only because it was chosen. With "Desk" chosen in its place, the list
        // shrinks from 4 to 3.
        QCOMPARE(field.count(), 3);
        QCOMPARE(field.value(), std::optional<QString>(QStringLiteral("Desk")));
    }

    void dialogHandsTheKeyboardToTheField()
    {
        WidgetDialogPort dialogs(QStringLiteral("Kestrova"), _window.get());
        // Replaces the scripted port with one that opens real dialogs. It is a local object, so
        // the scripted port has to be put back before the function ends.
        MiscHelper::setDialogPort(&dialogs);
        auto shown = PrompterScreenDialog::show(global());
        QPointer<CustomDialog> dialog;
        // The dialog need not be there when show() returns, so it is searched for repeatedly. The
        // extra parentheses mark the assignment inside the condition as intended.
        QTRY_VERIFY((dialog = _window->findChild<CustomDialog *>()));
        QCOMPARE(dialog->titleText(), QStringLiteral("Prompter Screen"));
        auto *field = dialog->findChild<PrompterScreenField *>();
        QVERIFY(field);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_Down);
        // Arrow down moves from the main window's entry to "Desk". The choice is stored at once,
        // before the dialog is closed.
        QCOMPARE(storedSettings().prompterScreenName, std::optional<QString>(QStringLiteral("Desk")));
        dialog->buttons().last()->click();
        QTRY_VERIFY(shown.isReady());
        MiscHelper::setDialogPort(&_dialogs);
    }

    void windowStaysWithoutAnotherConnectedScreen_data()
    {
        QTest::addColumn<std::optional<QString>>("chosen");
        QTest::newRow("none") << std::optional<QString>();
        QTest::newRow("not connected") << std::optional<QString>(QStringLiteral("HDMI-9"));
        QTest::newRow("the window's own") << std::optional<QString>(QStringLiteral("Desk"));
    }
    void windowStaysWithoutAnotherConnectedScreen()
    {
        QFETCH(std::optional<QString>, chosen);
        global().appSettings.prompterScreenName = chosen;
        const QRect geometry = _window->geometry();
        // waitFor() runs the event loop until the task is done. The result is false in all three
        // rows: no choice, a screen that is not there, and the screen the window is already on.
        QVERIFY(!QCoro::waitFor(_manager->enterPrompterScreen()));
        QCOMPARE(_window->geometry(), geometry);
        QCOMPARE(_window->screen()->name(), QStringLiteral("Desk"));
        QCOMPARE(_window->windowState(), Qt::WindowNoState);
        // After a refused enter there is nothing to undo, so this must return false and leave the
        // window where it is.
        QVERIFY(!_manager->leavePrompterScreen());
        QCOMPARE(_window->geometry(), geometry);
    }

    void enterCoversTheScreenAndLeaveRestores_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("normal") << false;
        QTest::newRow("maximised") << true;
    }
    void enterCoversTheScreenAndLeaveRestores()
    {
        QFETCH(bool, maximized);
        global().appSettings.prompterScreenName = QStringLiteral("Glass");
        // Taken before maximising, to check at the end that the window still knows its normal
        // size.
        const QRect normal = _window->geometry();
        if (maximized) {
            _window->showMaximized();
            QTRY_VERIFY(_window->isMaximized());
        }
        // Read after the wait, since maximising changes the geometry only once it has taken
        // effect.
        const QRect before = _window->geometry();

        QVERIFY(QCoro::waitFor(_manager->enterPrompterScreen()));
        QCOMPARE(_window->screen()->name(), QStringLiteral("Glass"));
        QVERIFY(_window->isFullScreen());
        QCOMPARE(_window->geometry(), glassGeometry);
        QCOMPARE(_manager->prompterScreen(), screenNamed(QStringLiteral("Glass")));

        QVERIFY(_manager->leavePrompterScreen());
        QTRY_COMPARE(_window->geometry(), before);
        QCOMPARE(_window->screen()->name(), QStringLiteral("Desk"));
        QCOMPARE(_window->isMaximized(), maximized);
        QVERIFY(!_window->isFullScreen());
        // A window that comes back maximised must still shrink to its old size later; the geometry
        // of the visit to the other screen must not have replaced it.
        QCOMPARE(_window->normalGeometry(), normal);
        QVERIFY(!_manager->leavePrompterScreen());
    }

    void unpluggedPrompterScreenMovesToThePrimary()
    {
        global().appSettings.prompterScreenName = QStringLiteral("Glass");
        const QRect before = _window->geometry();
        QVERIFY(QCoro::waitFor(_manager->enterPrompterScreen()));
        // Stands in for the monitor going away: the offscreen desktop cannot unplug one.
        Q_EMIT qApp->screenRemoved(screenNamed(QStringLiteral("Glass")));
        // The prompter goes on, full screen, on the primary screen.
        QCOMPARE(_window->screen()->name(), QStringLiteral("Desk"));
        QVERIFY(_window->isFullScreen());
        QTRY_COMPARE(_window->geometry(), deskGeometry);
        // Still true: losing the screen moves the window but does not end the visit, so leaving
        // has to restore the geometry from before the enter.
        QVERIFY(_manager->leavePrompterScreen());
        QTRY_COMPARE(_window->geometry(), before);
        QVERIFY(!_window->isFullScreen());
    }

    void prompterOpensOnTheChosenScreen_data()
    {
        QTest::addColumn<QString>("fullScreenMode");
        QTest::newRow("no") << QStringLiteral("no");
        QTest::newRow("fullWidth") << QStringLiteral("fullWidth");
    }
    void prompterOpensOnTheChosenScreen()
    {
        QFETCH(QString, fullScreenMode);
        global().appSettings.prompterScreenName = QStringLiteral("Glass");
        const QRect before = _window->geometry();
        PrompterController::navigate(-1, fullScreenMode, false, documentText());
        // Asks for the current page on each call, as it changes while the route opens, and gives
        // nullptr as long as it is not the prompter's.
        const auto page = [this] { return qobject_cast<PrompterPage *>(_window->currentPage()); };
        QTRY_VERIFY_WITH_TIMEOUT(page() && page()->scroller(), 10000);
        auto &controller = ControllerRegistry::instance().find<PrompterController>();
        QCOMPARE(controller.configureState, ConfigureStates::start);
        QVERIFY(_window->isFullScreen());
        QCOMPARE(_window->geometry(), glassGeometry);
        // The prompter was laid out for the glass, not for the window it came from.
        QCOMPARE(controller.remoteViewSize.toSize(), page()->size());
        QVERIFY(page()->width() < page()->height());
        // Gives a late resize from the move time to arrive; it would turn the state from start
        // into screenResized.
        QTest::qWait(200);
        QCOMPARE(controller.configureState, ConfigureStates::start);
        // Frames keep coming after the move: the text scrolls.
        const double start = controller.scriptState().pos;
        // The position was read first, so any growth comes from frames on the new screen.
        controller.scriptState().isPaused = false;
        QTRY_VERIFY_WITH_TIMEOUT(controller.scriptState().pos > start, 10000);
        controller.scriptState().isPaused = true;

        NavigationPort::instance().back();
        QTRY_COMPARE(NavigationPort::instance().currentRoute(), AppRoutes::editor);
        QTRY_COMPARE(_window->geometry(), before);
        QVERIFY(!_window->isFullScreen());
        // In the "fullWidth" row this shows that the frame mode left no maximised window behind.
        QVERIFY(!_window->isMaximized());
        QCOMPARE(_window->screen()->name(), QStringLiteral("Desk"));
    }
};

int main(int argc, char *argv[])
{
    // Two named screens side by side; the test needs them whatever platform was asked for.
    QTemporaryDir configDir;
    // The file has to be complete before the QApplication is created, because the platform plugin
    // is loaded there and reads it.
    const QString configPath = configDir.filePath(QStringLiteral("screens.json"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    const auto screen = [](const QString &name, const QRect &geometry) {
        return QStringLiteral(R"({"name":"%1","x":%2,"y":%3,"width":%4,"height":%5})")
            .arg(name)
            .arg(geometry.x())
            .arg(geometry.y())
            .arg(geometry.width())
            .arg(geometry.height());
    };
    // arg() with two strings fills both places in one pass, so the text of the first screen is not
    // searched for "%2".
    config.write(QStringLiteral(R"({"screens":[%1,%2]})")
                     .arg(screen(QStringLiteral("Desk"), deskGeometry), screen(QStringLiteral("Glass"), glassGeometry))
                     .toUtf8());
    // Closing writes out what is still buffered; the plugin opens the file by its path.
    config.close();
    // Overwrites a platform set from outside, since only this one offers two screens described by
    // a file.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + configPath.toUtf8());
    QApplication app(argc, argv);
    AppComposition::install();
    // Created after the application and so destroyed before it, as its windows require.
    tst_PrompterScreenChoice test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_prompterscreenchoice.moc"

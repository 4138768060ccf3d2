/*
 * Starts the program for real, each time in a child process, and checks its report and the files
 * it leaves. The executable plays both parts: start() runs it again with KESTROVA_STARTUP_CHILD
 * set, and main() then calls runStart() instead of the tests. Options travel to the child in
 * environment variables; the report comes back on stdout and error messages on stderr. A new
 * process gives each start fresh singletons, so two starts share only what is stored in their data
 * directory.
 */
#include "kestrovatest.h"

#include "app/apppages.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/navigationport.h"
#include "app/splashcontroller.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"
#include "remote/remotemanagerservice.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace kestrova;

namespace {

// One real start of the program, headless: the static phase, the splash, the instance phase,
// the editor and the agreement. Prints a JSON report on stdout.
int runStart()
{
    try {
        // Throws when the data directory cannot be used. Exit code 1 and the "cannot start: "
        // prefix are what unusableDataDirectoryStopsWithAMessage() looks for.
        GlobalController::staticInitialize(QCoreApplication::arguments(), qEnvironmentVariable("KESTROVA_TEST_EDITION"));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "cannot start: %s\n", error.what());
        return 1;
    }
    GlobalController &global = *ControllerRegistry::instance().put(std::make_unique<GlobalController>());
    // Done only after the static phase, because remove() fails on a missing file and the store has
    // to exist by now.
    if (qEnvironmentVariable("KESTROVA_TEST_STORE_BLOCKED") == QLatin1String("1")) {
        // A directory where the settings file was: every later save of the settings fails.
        const QString store = QDir(GlobalController::documentsDirectory())
                                  .filePath(GlobalController::appProfile().storageName + QStringLiteral(".gs"));
        // The inner directory keeps the outer one from being empty, so a save cannot replace it by
        // renaming a file over it.
        if (!QFile::remove(store) || !QDir().mkpath(store + QStringLiteral("/blocked"))) {
            std::fprintf(stderr, "cannot block the settings store\n");
            return 1;
        }
    }
    ScriptedDialogPort dialogs;
    // Without a queued answer the agreement is not accepted, which dismissedAgreementComesBack()
    // relies on.
    if (qEnvironmentVariable("KESTROVA_TEST_AGREE") == QLatin1String("1"))
        dialogs.answers.append(ScriptedDialogPort::pressConfirm());
    MiscHelper::setDialogPort(&dialogs);

    NavigationPort::instance().toNamed(AppPages::initial);
    SplashController &splash = ControllerRegistry::instance().find<SplashController>();
    Json progress = Json::array();
    QObject context;
    // Watching starts before onReady(), so that the first progress text is not missed.
    splash.watch(&context, [&] { progress.push_back(toStd(splash.progressText)); },
                 SplashController::progressTextGroup);
    // There is no window here, so the two steps of the splash are called by hand.
    splash.onReady();
    QCoro::waitFor(splash.onAnimationEnd());
    QTest::qWait(100); // the agreement is not awaited by the start-up sequence

    Json report = Json::object();
    report["version"] = toStd(GlobalController::readPackageInfo().version);
    report["progress"] = progress;
    report["route"] = toStd(global.currentRoute.value_or(QString()));
    // Asks the registry instead of using splash: once the route is left, the controller may be
    // deleted and the reference must not be touched.
    report["splashDisposed"] = !ControllerRegistry::instance().isRegistered<SplashController>();
    report["remoteManager"] = ControllerRegistry::instance().isRegistered<RemoteManagerService>();
    report["themeName"] = toStd(appThemeNameText(global.appSettings.themeName));
    report["palettePrimary"] = toStd(QGuiApplication::palette().color(QPalette::Highlight).name());
    Json agreements = Json::array();
    for (const auto &shown : dialogs.shown) {
        // Other kinds of dialog are left out, so the size of this list tells how often the
        // agreement was shown.
        if (shown.kind == QLatin1String("custom"))
            agreements.push_back({{"title", toStd(shown.title.value_or(QStringLiteral("<none>")))},
                                  {"buttons", toStd(shown.buttons.join(QLatin1Char('|')))},
                                  {"dismissible", shown.dismissible},
                                  {"text", toStd(shown.text.left(60))}});
    }
    report["agreements"] = agreements;
    // The value in memory; it says nothing about whether the save worked.
    report["eulaAccepted"] = global.appSettings.eulaAccepted.value_or(false);
    Json errors = Json::array();
    for (const auto &snackbar : dialogs.snackbars) {
        if (snackbar.type == MiscHelperSnackbarTypes::error)
            errors.push_back(toStd(snackbar.message));
    }
    report["errors"] = errors;
    // start() parses stdout line by line, so the report has to stay on a single line.
    std::fputs((dumpJson(report) + "\n").c_str(), stdout);
    MiscHelper::setDialogPort(nullptr);
    return 0;
}

// What the parent learns of one start. exitCode is -1 when the child crashed, and report stays
// null when no report line was printed.
struct StartResult
{
    int exitCode = -1;
    Json report;
    QString errors;
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests, so each start that must begin fresh takes a subdirectory of its own.
    QTemporaryDir _dir;

    // Runs one start in dataDir and waits for its end. With agree the child presses the
    // agreement's button; with storeBlocked it makes later saves of the settings fail.
    StartResult start(const QString &dataDir, const QString &edition = QStringLiteral("main"), bool agree = false,
                      bool storeBlocked = false)
    {
        QProcess process;
        // The child inherits everything else, including the QT_QPA_PLATFORM that main() may have
        // set.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KESTROVA_STARTUP_CHILD"), QStringLiteral("1"));
        environment.insert(QStringLiteral("KESTROVA_DATA_DIR"), dataDir);
        environment.insert(QStringLiteral("KESTROVA_TEST_EDITION"), edition);
        // Both switches are always written, as "1" or "0", so a value inherited from outside
        // cannot leak into the child.
        environment.insert(QStringLiteral("KESTROVA_TEST_AGREE"), agree ? QStringLiteral("1") : QStringLiteral("0"));
        environment.insert(QStringLiteral("KESTROVA_TEST_STORE_BLOCKED"),
                           storeBlocked ? QStringLiteral("1") : QStringLiteral("0"));
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationFilePath(), {});
        process.waitForFinished(30000);
        StartResult result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.errors = QString::fromUtf8(process.readAllStandardError());
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // Lines that do not begin with a brace are other output and are passed over; if several
        // do, the last one counts.
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1Char('{')))
                result.report = parseJson(line);
        }
        return result;
    }

    // The file is closed when the function returns, so the bytes are in place before a child is
    // started.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A missing file and an empty one both give an empty array.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void firstStartThenRestart()
    {
        // The directory does not exist yet; the first start has to create it.
        const QString dir = _dir.filePath(QStringLiteral("first"));
        const StartResult first = start(dir, QStringLiteral("main"), true);
        QVERIFY2(first.exitCode == 0, qPrintable(first.errors));
        const Json &report = first.report;
        // The complete list in order: a step that is added, dropped or moved fails here.
        QCOMPARE(report["progress"], Json({"Reading Device Info...", "Initializing Storage...",
                                           "Reading App Settings...", "Preparing Theme...",
                                           "Initializing Remote Connection...", "Configuring Media Events...",
                                           "Startup Check...", "Configuring Sign In..."}));
        QCOMPARE(report["route"], Json("/editor"));
        QCOMPARE(report["splashDisposed"], Json(true));
        QCOMPARE(report["remoteManager"], Json(true));
        QCOMPARE(report["themeName"], Json("blue"));
        QCOMPARE(report["agreements"].size(), 1u);
        QCOMPARE(report["agreements"][0]["title"], Json(""));
        QCOMPARE(report["agreements"][0]["buttons"], Json("I Agree"));
        QCOMPARE(report["agreements"][0]["dismissible"], Json(false));
        QVERIFY(fromStd(report["agreements"][0]["text"]).startsWith(QStringLiteral("# Kestrova End-User Agreement")));
        QCOMPARE(report["eulaAccepted"], Json(true));

        const QStringList log = QString::fromUtf8(readFile(dir + QStringLiteral("/.kestrova.log"))).split('\n');
        // The fraction of the second may have three or six digits. This must be the very first
        // line of a new log.
        QVERIFY2(QRegularExpression(QStringLiteral(
                     R"(^\[D\] \d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(\d{3})? - \[CONTROL-START\] AppLogger Initialized$)"))
                     .match(log.first())
                     .hasMatch(),
                 qPrintable(log.first()));
        QVERIFY(log.filter(QStringLiteral("[CONTROL-CHECK] deviceInfo: {deviceInfoPlatform: linux")).size() == 1);
        QVERIFY(log.filter(QStringLiteral("[CONTROL-CHECK] profileMode: main")).size() == 1);

        // Same directory, but no button is pressed this time: the agreement stays away only
        // because the first start stored its acceptance.
        const StartResult second = start(dir);
        QVERIFY2(second.exitCode == 0, qPrintable(second.errors));
        QCOMPARE(second.report["agreements"].size(), 0u);
        QCOMPARE(second.report["route"], Json("/editor"));
    }

    // "I Agree" where the settings cannot be written: the user is told once, not only the log.
    void anAgreementThatCannotBeSavedSaysSo()
    {
        const StartResult result = start(_dir.filePath(QStringLiteral("blocked")), QStringLiteral("main"), true, true);
        QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
        // The user's answer holds for the running program even though it could not be written.
        QCOMPARE(result.report["eulaAccepted"], Json(true));
        QCOMPARE(result.report["errors"].size(), 1u);
        QVERIFY(fromStd(result.report["errors"][0]).startsWith(
            QStringLiteral("Unexpected: the settings could not be saved to ")));
    }

    void dismissedAgreementComesBack()
    {
        // Neither start agrees, so the second must ask again: a dismissed agreement is not stored
        // as accepted.
        const QString dir = _dir.filePath(QStringLiteral("dismissed"));
        QCOMPARE(start(dir).report["agreements"].size(), 1u);
        QCOMPARE(start(dir).report["agreements"].size(), 1u);
    }

    void remoteEdition()
    {
        const QString dir = _dir.filePath(QStringLiteral("remote"));
        const StartResult result = start(dir, QStringLiteral("remote"));
        QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
        QVERIFY(fromStd(result.report["agreements"][0]["text"]).startsWith(QStringLiteral("# Kestrova Remote")));
        // Only the main edition announces sign-in.
        QCOMPARE(result.report["progress"].back(), Json("Startup Check..."));
        // Log and store carry the edition's own names, so both editions can share a data directory
        // without mixing their files.
        QVERIFY(QFile::exists(dir + QStringLiteral("/.kestrovaremote.log")));
        QVERIFY(QFile::exists(dir + QStringLiteral("/.kestrovaremote.db.gs")));
    }

    void storedSettingsAreRead_data()
    {
        QTest::addColumn<QByteArray>("mainFile");
        QTest::addColumn<QByteArray>("backupFile");
        QTest::addColumn<QString>("themeName");
        // Escaped twice because appSettings is itself a string holding JSON: the store is parsed
        // first, then the text inside it.
        const QByteArray red = "{\"appSettings\":\"{\\\"themeName\\\":\\\"RED\\\",\\\"eulaAccepted\\\":true}\"}";
        QTest::newRow("stored RED") << red << QByteArray() << "red";
        QTest::newRow("main not JSON, backup good") << QByteArray("not json {") << red << "red";
        QTest::newRow("both not JSON") << QByteArray("garbage") << QByteArray("more garbage") << "blue";
        // Here the file is valid and only the value is unknown, so the default theme is used
        // without any need for the backup.
        QTest::newRow("unknown theme") << QByteArray("{\"appSettings\":\"{\\\"themeName\\\":\\\"orange\\\"}\"}") << QByteArray()
                                       << "blue";
    }

    void storedSettingsAreRead()
    {
        QFETCH(QByteArray, mainFile);
        QFETCH(QByteArray, backupFile);
        // The row's name serves as directory name, which keeps the rows apart.
        const QString dir = _dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(dir));
        writeFile(dir + QStringLiteral("/.kestrova.db.gs"), mainFile);
        // Rows with an empty backup get no file at all, instead of an empty one.
        if (!backupFile.isEmpty())
            writeFile(dir + QStringLiteral("/.kestrova.db.bak"), backupFile);
        const StartResult result = start(dir);
        QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
        QTEST(fromStd(result.report["themeName"]), "themeName");
        // Shows that the theme reached the application palette too, and not only the settings.
        if (fromStd(result.report["themeName"]) == QLatin1String("red"))
            QCOMPARE(result.report["palettePrimary"], Json("#8c1c5b"));
        // A recovered store is written back whole.
        QVERIFY(SettingsStore::parseStoreText(readFile(dir + QStringLiteral("/.kestrova.db.gs"))).has_value());
    }

    void logIsTrimmedAtStart_data()
    {
        QTest::addColumn<int>("lines");
        // One line over the limit and exactly at it, the two sides of the edge.
        QTest::newRow("501") << 501;
        QTest::newRow("500") << 500;
    }

    void logIsTrimmedAtStart()
    {
        QFETCH(int, lines);
        const QString dir = _dir.filePath(QStringLiteral("log%1").arg(lines));
        QVERIFY(QDir().mkpath(dir));
        QByteArray old;
        for (int i = 1; i <= lines; ++i)
            old += "old line " + QByteArray::number(i) + '\n';
        writeFile(dir + QStringLiteral("/.kestrova.log"), old);
        QCOMPARE(start(dir).exitCode, 0);
        const QByteArray log = readFile(dir + QStringLiteral("/.kestrova.log"));
        const QByteArray kept = lines > 500 ? old.mid(old.indexOf('\n') + 1) : old;
        QVERIFY(log.startsWith(kept));
        // This start's own lines follow the kept ones, so the file may exceed 500 lines again
        // until the next start.
        QVERIFY(log.mid(kept.size()).startsWith("[D] "));
        // The escape character begins terminal colour codes, which must not get into the file.
        QVERIFY(!log.contains('\x1b'));
    }

    void unusableDataDirectoryStopsWithAMessage_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("under a file") << "under a file";
        QTest::newRow("log is a directory") << "log is a directory";
    }

    void unusableDataDirectoryStopsWithAMessage()
    {
        QFETCH(QString, what);
        QString dir;
        // The parent of the data directory is a plain file, so the directory cannot be created.
        if (what == QLatin1String("under a file")) {
            writeFile(_dir.filePath(QStringLiteral("plainfile")), "x");
            dir = _dir.filePath(QStringLiteral("plainfile/data"));
        } else {
            dir = _dir.filePath(QStringLiteral("logdir"));
            // A directory sits where the log belongs: the data directory itself is fine, but the
            // log cannot be opened.
            QVERIFY(QDir().mkpath(dir + QStringLiteral("/.kestrova.log")));
        }
        const StartResult result = start(dir);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.errors.contains(QStringLiteral("cannot start: ")), qPrintable(result.errors));
        // The message has to name the path, so that the user can tell which directory is at fault.
        QVERIFY2(result.errors.contains(dir), qPrintable(result.errors));
    }
};

// Written by hand instead of using a QTest macro, because the same executable must also be able to
// act as the started program.
int main(int argc, char *argv[])
{
    // Set before QGuiApplication, which picks its platform in the constructor. A platform chosen
    // from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Comes before the branch, so it is in place for the child's start as well.
    AppComposition::install();
    if (qEnvironmentVariable("KESTROVA_STARTUP_CHILD") == QLatin1String("1"))
        return runStart();
    TestStartup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"

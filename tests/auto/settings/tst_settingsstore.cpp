/*
 * Checks a settings store that keeps one JSON object in a main file and a backup beside it. The
 * cases mostly plant file contents, open the store, then compare the values in memory with the
 * bytes on disk. Writes go to memory first and reach the files later, through the event loop, an
 * explicit flush or destruction, and a second store on the same directory shows what was kept. The
 * last cases make the target path unwritable and check how the failure surfaces.
 */
#include "kestrovatest.h"

#include "settings/appsettings.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <stdexcept>

using namespace kestrova;

namespace {

const QString storageName = QStringLiteral(".kestrova.db");

// A null text means "no file".
void putFile(const QString &path, const QByteArray &content)
{
    // Removing first makes null content mean "missing" even when an earlier file is there.
    QFile::remove(path);
    // QByteArray() is null, but QByteArray("") is only empty, so the latter still creates a
    // zero-byte file.
    if (content.isNull())
        return;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that cannot be opened gives a null array, which compares equal to an empty one.
QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void filesAreNamedAfterTheStorage()
    {
        const SettingsStore store(QStringLiteral("/data"), storageName);
        QCOMPARE(store.mainFilePath(), QStringLiteral("/data/.kestrova.db.gs"));
        QCOMPARE(store.backupFilePath(), QStringLiteral("/data/.kestrova.db.bak"));
    }

    // With rewritten set, both files must hold values after open; otherwise both must keep their
    // planted bytes.
    void openRecovers_data()
    {
        QTest::addColumn<QByteArray>("main");
        QTest::addColumn<QByteArray>("backup");
        QTest::addColumn<QByteArray>("values");
        QTest::addColumn<bool>("rewritten");
        // Compared byte for byte with dumpJson's output, so it must keep that form: no spaces, and
        // the keys in this order.
        const QByteArray good = R"({"appSettings":"{}","refreshToken":"abc"})";
        // The damaged backup stays as it is, because a readable main file means open writes
        // nothing.
        QTest::newRow("main readable") << good << QByteArray("garbage") << good << false;
        QTest::newRow("first start") << QByteArray() << QByteArray() << QByteArray("{}") << true;
        QTest::newRow("main corrupt, backup good") << QByteArray("{\"appSettings\":\"{") << good << good << true;
        // The padding must not survive: both files end up as the bare object.
        QTest::newRow("main corrupt, backup padded") << QByteArray("nope") << QByteArray(" \n" + good + "\n ") << good << true;
        QTest::newRow("both corrupt") << QByteArray("{") << QByteArray("}") << QByteArray("{}") << true;
        QTest::newRow("main corrupt, backup blank") << QByteArray("[") << QByteArray(" \n") << QByteArray("{}") << true;
        QTest::newRow("main corrupt, no backup") << QByteArray("x") << QByteArray() << QByteArray("{}") << true;
        // Well-formed JSON, but only an object counts as a readable main file.
        QTest::newRow("main not an object") << QByteArray("[1,2]") << good << good << true;
        // The syntax is valid; the number is beyond the range of a double.
        QTest::newRow("main number overflow") << QByteArray("{\"a\":1e999}") << good << good << true;
        QTest::newRow("main invalid UTF-8") << QByteArray("{\"a\":\"\xff\"}") << good << good << true;
        // The brackets balance, so it is the depth and not the syntax that sends open to the
        // backup.
        QTest::newRow("main nested 200000 deep")
            << "{\"appSettings\":" + QByteArray(200000, '[') + QByteArray(200000, ']') + "}" << good << good << true;
        QTest::newRow("main empty, backup good") << QByteArray("") << good << good << true;
        QTest::newRow("main missing, backup good") << QByteArray() << good << good << true;
    }
    void openRecovers()
    {
        QFETCH(QByteArray, main);
        QFETCH(QByteArray, backup);
        QFETCH(QByteArray, values);
        QFETCH(bool, rewritten);
        QTemporaryDir dir;
        // Constructed before the files are planted, since it supplies their paths; the contents
        // are read by open.
        SettingsStore store(dir.path(), storageName);
        putFile(store.mainFilePath(), main);
        putFile(store.backupFilePath(), backup);
        store.open();
        QCOMPARE(QByteArray::fromStdString(dumpJson(store.values())), values);
        if (rewritten) {
            QCOMPARE(fileText(store.mainFilePath()), values);
            QCOMPARE(fileText(store.backupFilePath()), values);
        } else {
            QCOMPARE(fileText(store.mainFilePath()), main);
            QCOMPARE(fileText(store.backupFilePath()), backup);
        }
    }

    void writesAreQueuedWholeObjects()
    {
        QTemporaryDir dir;
        SettingsStore store(dir.path(), storageName);
        store.open();
        store.write(QStringLiteral("a"), 1);
        store.write(QStringLiteral("b"), "two");
        store.write(QStringLiteral("a"), 3);
        QCOMPARE(store.read(QStringLiteral("a")), Json(3)); // memory first
        // No event loop has run since the writes, so the file still holds the {} that open put
        // there.
        QCOMPARE(fileText(store.mainFilePath()), QByteArray("{}"));
        // Waits in the event loop. Only the last value of a appears, together with b, in one
        // object.
        QTRY_COMPARE(fileText(store.mainFilePath()), QByteArray(R"({"a":3,"b":"two"})"));
        // Not waited for: once the main file is up to date, the backup must be too.
        QCOMPARE(fileText(store.backupFilePath()), QByteArray(R"({"a":3,"b":"two"})"));
        store.remove(QStringLiteral("a"));
        QVERIFY(store.flush());
        QCOMPARE(fileText(store.mainFilePath()), QByteArray(R"({"b":"two"})"));
        QCOMPARE(fileText(store.backupFilePath()), QByteArray(R"({"b":"two"})"));
        QVERIFY(store.read(QStringLiteral("a")).is_null());
    }

    void pendingWriteIsFlushedOnDestruction()
    {
        QTemporaryDir dir;
        {
            SettingsStore store(dir.path(), storageName);
            store.open();
            // Neither flush nor an event loop follows, so the value depends on the store's
            // destructor at the end of this scope.
            store.write(QStringLiteral("k"), true);
        }
        SettingsStore reopened(dir.path(), storageName);
        reopened.open();
        QCOMPARE(reopened.read(QStringLiteral("k")), Json(true));
    }

    // The settings object is stored as JSON text inside the store's object.
    void appSettingsAreStoredAsText()
    {
        QTemporaryDir dir;
        AppSettings settings = AppSettings::defaults();
        settings.eulaAccepted = true;
        {
            SettingsStore store(dir.path(), storageName);
            store.open();
            store.write(QStringLiteral("appSettings"), dumpJson(settings.toJson()));
            QVERIFY(store.flush());
        }
        // Read past the store, to check the format on disk and not just what the store returns.
        const Json file = parseJson(fileText(QDir(dir.path()).filePath(storageName + QStringLiteral(".gs"))).toStdString());
        QVERIFY(file["appSettings"].is_string());
        // The text is parsed a second time. The count is that of the members toJson writes, so a
        // new setting changes it.
        QCOMPARE(parseJson(file["appSettings"].get<std::string>()).size(), std::size_t(20));

        SettingsStore store(dir.path(), storageName);
        store.open();
        const AppSettings read = AppSettings::fromJson(parseJson(store.read(QStringLiteral("appSettings")).get<std::string>()));
        QCOMPARE(read.eulaAccepted, std::optional<bool>(true));
        QCOMPARE(dumpJson(read.toJson()), dumpJson(settings.toJson()));
    }

    // A stored settings text that fails to read changes neither the settings in use nor the files.
    void badStoredSettingsAreNotHalfApplied()
    {
        QTemporaryDir dir;
        SettingsStore store(dir.path(), storageName);
        Json bad = AppSettings::defaults().toJson();
        // Differs from the default blue, so settings applied in part would show in the theme check
        // below.
        bad["themeName"] = "red";
        bad["actionAssignments"]["close"].push_back(Json::object({{"type", "keyboardInput"}}));
        // Dumped twice: the inner call makes the settings text, the outer one the store object
        // that holds it as a string.
        const QByteArray stored = QByteArray::fromStdString(dumpJson(Json::object({{"appSettings", dumpJson(bad)}})));
        putFile(store.mainFilePath(), stored);
        store.open();

        AppSettings current = AppSettings::defaults();
        // The exception leaves before the assignment happens, so current keeps its defaults.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, current = AppSettings::fromJson(
                                                         parseJson(store.read(QStringLiteral("appSettings")).get<std::string>())));
        QCOMPARE(current.themeName, AppThemeName::blue);
        QCOMPARE(dumpJson(current.toJson()), dumpJson(AppSettings::defaults().toJson()));
        QCOMPARE(fileText(store.mainFilePath()), stored);
    }

    void writeFailureIsReported()
    {
        QTemporaryDir dir;
        SettingsStore store(dir.path(), storageName);
        store.open();
        QFile::remove(store.mainFilePath());
        QVERIFY(QDir(dir.path()).mkdir(storageName + QStringLiteral(".gs"))); // a directory where the file belongs
        // Attached before the write, so that the count of one covers everything the failed flush
        // emits.
        QSignalSpy failed(&store, &SettingsStore::writeFailed);
        store.write(QStringLiteral("a"), 1);
        QVERIFY(!store.flush());
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.first().first().toString().contains(QStringLiteral("cannot write")));
        // A failed write does not roll back the value in memory.
        QCOMPARE(store.read(QStringLiteral("a")), Json(1));
    }

    void openFailsClearlyWhenNothingCanBeWritten()
    {
        QTemporaryDir dir;
        const QString notADirectory = dir.filePath(QStringLiteral("file"));
        putFile(notADirectory, "x");
        // A regular file stands where the directory should be, so no settings file can be created
        // under it.
        SettingsStore store(notADirectory, storageName);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, store.open());
    }
};

KESTROVA_CORE_TEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"

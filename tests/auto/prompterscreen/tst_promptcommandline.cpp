// `kestrova --prompt FILE` refuses a file it cannot prompt before writing anything, and
// `kestrova --help` lists the options.
#include "kestrovatest.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

// The slots share one temporary directory and run in the order they are declared. The first two
// checks need the data directory to be absent, so a test that lets the program create it has to
// come after them or remove it again.
class tst_PromptCommandLine : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        // Stays -1 for a process that did not end normally, so a crash cannot pass for an expected
        // code.
        int exitCode = -1;
        QString out;
        QString err;
    };

    Run run(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(QStringLiteral(KESTROVA_EXECUTABLE), arguments);
        // A run that hangs is killed after 60 seconds. The second wait lets the kill take effect;
        // the exit status is then a crash, and the caller gets -1.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    // Starts from the system environment so that the program still finds its libraries, then
    // overrides what would tie a run to the machine: offscreen needs no display.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("KESTROVA_DATA_DIR"), dataDir());
        // A private runtime directory keeps the toolkit's warning about a missing one off stderr.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), _runtime.path());
        return environment;
    }

    // Only builds the path and creates nothing, so if the directory exists, the program made it.
    QString dataDir() const { return _temp.filePath(QStringLiteral("data")); }

    QTemporaryDir _temp;
    QTemporaryDir _runtime;

private Q_SLOTS:
    void helpListsTheOptions()
    {
        const Run result = run({QStringLiteral("--help")});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains(QLatin1String("--prompt <FILE>")), qPrintable(result.out));
        QVERIFY(result.out.contains(QLatin1String("--version")));
        QVERIFY(!QDir(dataDir()).exists());
    }

    void unreadableFileFails_data()
    {
        QTest::addColumn<QString>("content"); // none: the file does not exist
        // A null string, as opposed to an empty one, tells the test to create no file at all.
        QTest::newRow("missing") << QString();
        QTest::newRow("not JSON") << QStringLiteral("{\"scripts\": [");
        // Valid JSON, but with an array at the top, so it passes the parser and must be refused
        // for its shape.
        QTest::newRow("not a document") << QStringLiteral("[1, 2, 3]");
    }

    void unreadableFileFails()
    {
        QFETCH(QString, content);
        const QString path = _temp.filePath(QStringLiteral("script.kvud"));
        // The rows share this path, so a file left by an earlier row must not stand in for a
        // missing one.
        QFile::remove(path);
        if (!content.isNull()) {
            // The file's scope ends before the program starts, which closes it and flushes the
            // content to disk.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content.toUtf8());
        }
        const Run result = run({QStringLiteral("--prompt"), path});
        QCOMPARE(result.exitCode, 2);
        // Ending in a newline and holding just one means exactly one complete line of error text.
        QVERIFY2(result.err.endsWith(QLatin1Char('\n')) && result.err.count(QLatin1Char('\n')) == 1,
                 qPrintable(result.err));
        QVERIFY(result.err.contains(path));
        QVERIFY(result.out.isEmpty());
        // Nothing written: no data directory, no log, no settings.
        QVERIFY(!QDir(dataDir()).exists());
    }

    // A document whose stored levels above leave prompter properties unset prompts under the
    // application settings, as the editor opens it, instead of failing in set-up.
    void promptStartsUnderTheSettings_data()
    {
        QTest::addColumn<QString>("properties");
        QTest::newRow("no level above") << QStringLiteral(R"({"levelName": "Document", "parent": null})");
        QTest::newRow("level above unset")
            << QStringLiteral(R"({"levelName": "Document", "parent": {"levelName": "Settings", "parent": null}})");
    }

    void promptStartsUnderTheSettings()
    {
        QFETCH(QString, properties);
        // A log left by the previous row would already contain the awaited text and end the wait
        // below at once.
        QDir(dataDir()).removeRecursively();
        const QString path = _temp.filePath(QStringLiteral("bare.kvud"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral(R"({"properties": %1, "scripts": [{"properties": {"levelName": "Script"},)"
                                  R"( "name": "One", "document": [{"insert": "Hello\n"}]}], "activeScriptIndex": 0})")
                       .arg(properties)
                       .toUtf8());
        // The file object outlives the start of the program, so without this the text could still
        // sit in its buffer.
        file.close();

        // Not run(), which would block until the program exits; here the log is polled while it is
        // still prompting.
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(QStringLiteral(KESTROVA_EXECUTABLE), {QStringLiteral("--prompt"), path});
        // Started: it listens to media keys, which follows a finished set-up; a failed set-up logs its error.
        QString log;
        // Each poll reads the log anew into the variable. Waiting for either text lets a failed
        // set-up end the wait early, and the check after the kill tells the two apart using the
        // last text read.
        QTRY_VERIFY_WITH_TIMEOUT((log = readLog()).contains(QLatin1String("startListening executed"))
                                     || log.contains(QLatin1String("UNHANDLED-ASYNC-ERROR")),
                                 60000);
        process.kill();
        process.waitForFinished();
        QVERIFY2(!log.contains(QLatin1String("UNHANDLED-ASYNC-ERROR")), qPrintable(log));
    }

private:
    QString readLog() const
    {
        // Until the program has created its log this gives an empty string, which simply keeps the
        // caller polling.
        QFile log(QDir(dataDir()).filePath(QStringLiteral(".kestrova.log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
};

KESTROVA_CORE_TEST_MAIN(tst_PromptCommandLine)
#include "tst_promptcommandline.moc"

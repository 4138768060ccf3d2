/*
 * Writes real log files into temporary directories and reads them back to check trimming, line
 * format, stack output and rotation. The tests that log follow one order: build a LoggerOutput on
 * a path, call initialize(), then give its address to an AppLogger declared after it, so the
 * logger is destroyed before the output it points to. Message conversion, time text and console
 * labels are checked directly, without a file. Each test that touches the disk has its own
 * directory, so no log content passes from one to another.
 */
#include "kestrovatest.h"

#include "logging/applogger.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace kestrova;

namespace {

QByteArray numberedLines(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "line " + QByteArray::number(i) + '\n';
    return text;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so callers see no difference between a missing
    // log and an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed QVERIFY returns from this helper alone; the calling test runs on. The file is
    // closed, and so flushed, when the helper returns.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Accepts three fraction digits or six: "07.089" and "07.089005" both match, since the
// microseconds appear just when they are not zero.
const QString timePattern = QStringLiteral(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(\d{3})?)");

} // namespace

class TestLogger : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trimsToTheLast500Lines_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("501") << 501 << numberedLines(501).mid(QByteArray("line 1\n").size());
        QTest::newRow("500") << 500 << numberedLines(500);
        // With 0 lines the test writes nothing beforehand, so this row covers a log that does not
        // exist yet.
        QTest::newRow("0") << 0 << QByteArray();
        QTest::newRow("1200") << 1200 << numberedLines(1200).right(numberedLines(1200).size() - numberedLines(700).size());
    }

    void trimsToTheLast500Lines()
    {
        QFETCH(int, lines);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral(".kestrova.log"));
        if (lines > 0)
            writeAll(path, numberedLines(lines));
        LoggerOutput output(path);
        output.initialize();
        const QByteArray content = readAll(path);
        QCOMPARE(content, expected);
        QCOMPARE(content.count('\n'), std::min(lines, 500));
    }

    void fileHasNoColourButTheConsoleHas()
    {
        QTemporaryDir dir;
        LoggerOutput output(dir.filePath(QStringLiteral("log")));
        output.initialize();
        AppLogger logger(LoggerFilter(), LoggerPrinter(), &output);
        // Same order as the prefixes below, because file lines and prefixes are paired by index.
        const QList<LogLevel> levels{LogLevel::verbose, LogLevel::debug, LogLevel::info,
                                     LogLevel::warning, LogLevel::error, LogLevel::wtf};
        for (LogLevel level : levels)
            logger.log(level, QStringLiteral("message"));
        // The escape character begins every terminal colour sequence, so its absence shows that no
        // colour reached the file.
        QVERIFY(!readAll(output.path()).contains('\x1b'));
        const QStringList file = QString::fromUtf8(readAll(output.path())).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(file.size(), levels.size());
        const QStringList prefixes{"[V]", "[D]", "[I]", "[W]", "[E]", "[WTF]"};
        // The prefix is escaped because its brackets would otherwise form a character class. The
        // anchors rule out anything before the prefix or after the message.
        for (int i = 0; i < prefixes.size(); ++i)
            QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(prefixes[i]) + " " + timePattern + " - message$")
                         .match(file[i])
                         .hasMatch(),
                     qPrintable(file[i]));
        QCOMPARE(LoggerPrinter::label(LogLevel::info), QStringLiteral("\x1b[38;5;12m[I]\x1b[0m"));
        QCOMPARE(LoggerPrinter::label(LogLevel::verbose), QStringLiteral("\x1b[38;5;244m[V]\x1b[0m"));
        QCOMPARE(LoggerPrinter::label(LogLevel::debug), QStringLiteral("[D]"));
    }

    void errorEntriesCarryTheStackOfTheCall()
    {
        QTemporaryDir dir;
        LoggerOutput output(dir.filePath(QStringLiteral("log")));
        output.initialize();
        AppLogger logger(LoggerFilter(), LoggerPrinter(), &output);
        logger.e(QStringLiteral("broken\nsecond line"));
        const QStringList file = QString::fromUtf8(readAll(output.path())).split('\n', Qt::SkipEmptyParts);
        // Two message lines and at least two frames are needed, which also makes the indexes 0 to
        // 2 used below valid.
        QVERIFY2(file.size() > 3, qPrintable(file.join('\n')));
        QVERIFY(file[0].startsWith(QStringLiteral("[E] ")) && file[0].endsWith(QStringLiteral(" - broken")));
        QCOMPARE(file[1], QStringLiteral("second line"));
        // The header runs through the first " - ", whose length is the 3 added here; the hyphens
        // in the date have no spaces around them. Each stack line must repeat this header, time
        // included, while the second message line stands bare.
        const QString head = file[0].left(file[0].indexOf(QStringLiteral(" - ")) + 3);
        for (int i = 2; i < file.size(); ++i)
            QVERIFY2(file[i].startsWith(head + QStringLiteral("#")), qPrintable(file[i]));
        // The first frame is the test itself, not the logger.
        QVERIFY2(file[2].contains(QStringLiteral("errorEntriesCarryTheStackOfTheCall")) || !file[2].contains("AppLogger"),
                 qPrintable(file[2]));
    }

    // A peer's garbage repeated: one stack, then the messages alone.
    void repeatedErrorLogsItsStackOnce()
    {
        QTemporaryDir dir;
        LoggerOutput output(dir.filePath(QStringLiteral("log")));
        output.initialize();
        AppLogger logger(LoggerFilter(), LoggerPrinter(), &output);
        // The three texts differ in their number, so the stack must be left out even though no
        // message is repeated word for word.
        for (int i = 0; i < 3; ++i)
            logger.e(QStringLiteral("garbage %1").arg(i));
        const QStringList file = QString::fromUtf8(readAll(output.path())).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(file.size() > 3, qPrintable(file.join('\n')));
        QVERIFY(file.at(file.size() - 2).endsWith(QStringLiteral(" - garbage 1")));
        QVERIFY(file.last().endsWith(QStringLiteral(" - garbage 2")));
        // Frame #0 opens a stack, so counting these lines counts the stacks.
        QCOMPARE(file.filter(QRegularExpression(QStringLiteral(" - #0 "))).size(), 1);
    }

    // While the program runs the file stays near its limit; the one backup holds the lines before.
    void fileRotatesToOneBackupPastItsLimit()
    {
        QTemporaryDir dir;
        LoggerOutput output(dir.filePath(QStringLiteral("log")), 2000);
        output.initialize();
        AppLogger logger(LoggerFilter(), LoggerPrinter(), &output);
        // An entry takes at least 40 bytes: 4 for the level, 23 for the time, 3 for the separator,
        // 9 for the text and the newline. 200 entries are 8000 bytes or more, which forces several
        // rotations at a limit of 2000.
        for (int i = 0; i < 200; ++i)
            logger.d(QStringLiteral("line %1").arg(i, 4, 10, QLatin1Char('0')));
        const QByteArray current = readAll(output.path());
        const QByteArray backup = readAll(output.backupPath());
        QVERIFY2(current.size() <= 2000 && backup.size() <= 2000, qPrintable(QString::number(current.size())));
        QVERIFY(current.endsWith(" - line 0199\n"));
        // The backup ends where the file begins.
        const int firstInFile = current.mid(current.indexOf(" - line ") + 8, 4).toInt();
        QVERIFY(backup.endsWith(" - line " + QByteArray::number(firstInFile - 1).rightJustified(4, '0') + '\n'));
        QVERIFY(!current.contains("line 0000") && !backup.contains("line 0000"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    void messageForms_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::newRow("map") << R"({"a":1,"b":[true,"x"]})";
        // "z" stays before "a", so the text keeps the order of insertion instead of sorting the
        // keys.
        QTest::newRow("json") << R"({"z":1.5,"a":null})";
        QTest::newRow("list") << R"(["one","two"])";
        QTest::newRow("function") << "computed 42";
    }

    void messageForms()
    {
        QFETCH(QString, expected);
        const QByteArray tag = QTest::currentDataTag();
        LogMessage message = QString();
        if (tag == "map")
            message = QVariantMap{{"a", 1}, {"b", QVariantList{true, "x"}}};
        else if (tag == "json")
            message = Json{{"z", 1.5}, {"a", nullptr}};
        else if (tag == "list")
            message = QStringList{"one", "two"};
        else
            message = [] { return QStringLiteral("computed %1").arg(42); };
        // The function row passes only if the callable is run and its return value becomes the
        // text.
        QCOMPARE(message.text(), expected);
    }

    void timeText()
    {
        // Built from local time, so the expected text is the same in every time zone. The
        // formatter takes microseconds, hence the factor 1000; the 5 extra ones turn ".089" into
        // ".089005".
        const qint64 ms = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89)).toMSecsSinceEpoch();
        QCOMPARE(LoggerPrinter::timeText(ms * 1000), QStringLiteral("2026-03-04T05:06:07.089"));
        QCOMPARE(LoggerPrinter::timeText(ms * 1000 + 5), QStringLiteral("2026-03-04T05:06:07.089005"));
    }

    void unwritableFileFails()
    {
        QTemporaryDir dir;
        // Neither "missing" nor "sub" exists in the fresh directory, and initialize() must throw
        // instead of going on without a file.
        LoggerOutput output(dir.filePath(QStringLiteral("missing/sub/log")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, output.initialize());
    }
};

KESTROVA_CORE_TEST_MAIN(TestLogger)
#include "tst_logger.moc"

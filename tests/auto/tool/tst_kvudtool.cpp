/*
 * Runs the command-line tool as a separate process on documents that are malformed, very deep or
 * merely unusual. Each row supplies the input bytes and the expected error; normalize() writes the
 * input to a file, starts the tool and then checks how it ended. A separate process lets a crash
 * of the tool be seen as a failed row while the test program itself carries on.
 */
#include "kestrovatest.h"

#include "document/universaldocument.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace kestrova;

namespace {

// A document in the program's own form: two scripts, the first made from
// `firstContent`, the first active.
QByteArray twoScripts(const QString &firstContent)
{
    UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
    document.addScript(firstContent);
    document.addScript();
    // Set explicitly because a row below replaces the text "activeScriptIndex":0} and needs
    // exactly this value.
    document.setActiveScriptIndex(0);
    const QByteArray text = QByteArray::fromStdString(dumpJson(document.toJson()));
    document.close();
    return text;
}

QByteArray nestedArrays(int depth)
{
    // A depth of 3 gives [[[]]].
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

QByteArray parentChain(int levels)
{
    // Two levels give an object whose parent is a second object whose parent is null, so the
    // number counts objects and not the closing null.
    return QByteArray("{\"levelName\":\"Document\",\"parent\":").repeated(levels) + "null" + QByteArray(levels, '}');
}

} // namespace

class TestKvudTool : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
    // Hostile files end in a one-line error and a non-zero status, never a
    // signal; unusual but valid ones write back byte for byte.
    void normalize_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("error"); // empty: the output equals the input
        const QByteArray plain = twoScripts(QStringLiteral(R"([{"insert":"a\n"}])"));
        // replace() leaves the text unchanged when it finds nothing, and the row would then test
        // the wrong input. These checks make sure that the pieces to be replaced are there.
        QVERIFY(plain.contains(R"({"insert":"a\n"})"));
        const QByteArray marked = twoScripts(QStringLiteral(R"([{"insert":"a","attributes":{"bold":true}},{"insert":"\n"}])"));
        QVERIFY(marked.contains(R"("attributes":{"bold":true})"));

        QTest::newRow("attributes nested 200000 deep")
            << QByteArray(marked).replace(R"("attributes":{"bold":true})", "\"attributes\":{\"bold\":" + nestedArrays(200000) + "}")
            << "Error: Unexpected JSON text: nested deeper than 512 levels";
        QTest::newRow("parent chain 50000 long")
            << "{\"properties\":" + parentChain(50000) + ",\"scripts\":[],\"activeScriptIndex\":null}"
            << "Error: Unexpected JSON text: nested deeper than 512 levels";
        // Four levels are far below the nesting limit, so this input parses as JSON and is refused
        // by the later check on the properties.
        QTest::newRow("parent chain of four levels")
            << "{\"properties\":" + parentChain(4) + ",\"scripts\":[],\"activeScriptIndex\":null}"
            << "Error: Unexpected properties: a parent chain of more than 3 levels";
        // The index is out of range but has to be written back as 7, neither corrected nor
        // refused.
        QTest::newRow("active index 7 of two scripts")
            << QByteArray(plain).replace("\"activeScriptIndex\":0}", "\"activeScriptIndex\":7}") << QString();
        // The \r and \n stay JSON escapes in the file, while U+2029 goes in as raw UTF-8; none may
        // be turned into another line ending.
        QTest::newRow("carriage returns and paragraph separators")
            << QByteArray(plain).replace(R"({"insert":"a\n"})", "{\"insert\":\"a\\r\\nb\\rc\u2029d\\n\"}") << QString();
    }

    void normalize()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, error);
        const QString in = dir.filePath(QStringLiteral("in.kvud"));
        const QString out = dir.filePath(QStringLiteral("out.kvud"));
        // The rows share both file names, so an output left by an earlier row would break the
        // check that a failed run writes none.
        QFile::remove(out);
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(input);
        file.close();

        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path()); // else Qt warns on stderr
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(KESTROVA_TOOL), {QStringLiteral("kvud"), QStringLiteral("normalize"), in, out});
        QVERIFY(tool.waitForFinished(120000));
        // Checked before the exit code, which has a meaning only if the process ended normally.
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        const QString stderrText = QString::fromUtf8(tool.readAllStandardError());
        if (error.isEmpty()) {
            QCOMPARE(tool.exitCode(), 0);
            QFile written(out);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), input);
        } else {
            QCOMPARE(tool.exitCode(), 1);
            // The whole of stderr is compared, so any extra line fails the row.
            QCOMPARE(stderrText, error + u'\n');
            QVERIFY(!QFile::exists(out));
        }
    }
};

KESTROVA_CORE_TEST_MAIN(TestKvudTool)
#include "tst_kvudtool.moc"

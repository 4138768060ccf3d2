#include "kestrovatest.h"

#include "document/universaldocument.h"
#include "formats/docxhelper.h"
#include "formats/scriptconverter.h"
#include "formatstestutil.h"

#include <QTemporaryDir>

using namespace kestrova;

namespace {

const QByteArray rtfHeader = "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\pard\n";
QString bookmarkContent()
{
    const Json content = Json::array({Json{{"insert", "Intro\n"}},
                                      Json{{"insert", Json{{"bookmark", "{\"label\":\"A\",\"shortcutCommand\":null}"}}}},
                                      Json{{"insert", "\nOutro\n"}}});
    return dumpJsonQ(content);
}

QString docxText(const QByteArray &docx)
{
    return contentText(DocxHelper::getDocumentDataFromBytes(docx));
}

} // namespace

class TestScriptConverter : public QObject
{
    Q_OBJECT

    UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
    QTemporaryDir dir;

private Q_SLOTS:
    void cleanupTestCase() { document.close(); }

    void emptyScriptExports()
    {
        const UniversalScript &script = document.addScript();
        QCOMPARE(ScriptConverter::exportScript(script, "txt"), QByteArray("\n"));
        QCOMPARE(ScriptConverter::exportScript(script, "rtf"), rtfHeader + "\\par\n}");
        const QByteArray docx = ScriptConverter::exportScript(script, "docx");
        QVERIFY(docx.startsWith("PK"));
        QCOMPARE(docxText(docx), QString());
    }

    void bookmarkExports()
    {
        const UniversalScript &script = document.addScript(bookmarkContent());
        QCOMPARE(ScriptConverter::exportScript(script, "txt"), QStringLiteral("Intro\n\uFFFC\nOutro\n").toUtf8());
        QCOMPARE(ScriptConverter::exportScript(script, "rtf"), rtfHeader + "Intro\\par\n\\u-4?\\par\nOutro\\par\n}");
        QCOMPARE(docxText(ScriptConverter::exportScript(script, "docx")), QStringLiteral("Intro\n\uFFFC\nOutro"));
    }

    void unexpectedExtension()
    {
        const UniversalScript &script = document.addScript();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ScriptConverter::exportScript(script, "TXT"));
    }

    void importsByExtension_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("txt") << "txt" << QByteArray("Hello\r\nWorld\n") << "Hello\nWorld\n";
        QTest::newRow("rtf") << "rtf" << QByteArray("{\\rtf1 Hello\\par W\\u246?rld}") << "Hello\nW\u00F6rld";
        QTest::newRow("docx") << "docx" << DocxHelper::writeDocumentData({"Hello", "World"}) << "Hello\nWorld";
    }

    void importsByExtension()
    {
        QFETCH(QString, extension);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QString path = dir.filePath("in." + extension);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QCOMPARE(contentText(ScriptConverter::importDocumentData(path, extension)), text);
    }
};

KESTROVA_CORE_TEST_MAIN(TestScriptConverter)
#include "tst_scriptconverter.moc"

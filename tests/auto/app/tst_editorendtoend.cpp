// The whole program from the outside: `kestrova FILE` on an X server of its own, driven by
// xdotool like a user. Typing and Ctrl+S write the file with the text and its bookmark kept;
// F5 starts the prompter, which scrolls, Escape closes it and the editor cursor lands on the
// line that was at the top (typed text shows where).
#include "kestrovadesktoptest.h"
#include "kestrovatest.h"

#include "common/json.h"
#include "document/universaldocument.h"
#include "properties/properties.h"
#include "settings/appsettings.h"

#include <QFile>
#include <QRegularExpression>

using namespace kestrova;

namespace {

constexpr int lineCount = 300;
const QString bookmarkLabel = QStringLiteral("Intro");

// A bookmark on the first line, then short lines that never wrap in the prompter.
QByteArray scriptDocument()
{
    Json ops = Json::array();
    ops.push_back(Json{{"insert", "Welcome\n"}});
    const Json bookmark{{"label", bookmarkLabel.toStdString()},
                        {"shortcutCommand",
                         {{"type", "keyboardInput"}, {"logicalKeyId", 97}, {"control", true}, {"shift", false},
                          {"alt", false}}}};
    ops.push_back(Json{{"insert", Json{{"bookmark", dumpJson(bookmark)}}}});
    ops.push_back(Json{{"insert", "\n"}});
    for (int i = 1; i <= lineCount; ++i)
        ops.push_back(Json{{"insert", "Line " + std::to_string(i) + "\n"}});
    UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
    UniversalScript &script = document.addScript(dumpJsonQ(ops), QStringLiteral("Show"));
    // Scrolls at once, at a pace that stays far from the end while the test waits.
    script.properties()->setPrompterInitialScrollPaused(false);
    script.properties()->setPrompterInitialSpeedIndex(3);
    document.setActiveScriptIndex(0);
    const QByteArray text = QByteArray::fromStdString(dumpJson(document.toJson()));
    document.close();
    return text;
}

// Bookmark labels of the saved file's first script, in order.
QStringList bookmarkLabels(const Json &saved)
{
    QStringList labels;
    for (const Json &op : saved.at("scripts").at(0).at("document")) {
        const Json &insert = op.at("insert");
        if (insert.is_object() && insert.contains("bookmark"))
            labels.append(QString::fromStdString(parseJson(insert.at("bookmark").get<std::string>()).value("label", "")));
    }
    return labels;
}

} // namespace

class TestEditorEndToEnd : public QObject, public DesktopSession
{
    Q_OBJECT

    QString _file;

    QString savedText() const { return firstScriptText(_file); }

private Q_SLOTS:
    void initTestCase()
    {
        if (!findTools())
            QSKIP("needs xdotool and Xvfb (scripts/setup.sh installs them)");
        // First start over: the agreement was accepted earlier, the cursor follows the prompter,
        // and the prompter keeps the window as it is.
        AppSettings settings = AppSettings::defaults();
        settings.eulaAccepted = true;
        settings.syncEditorCursorWithPrompter = true;
        settings.fullScreenMode = FullScreenMode::no;
        QVERIFY(setUp(settings));
        _file = writeFile(QStringLiteral("show.kvud"), scriptDocument());
        QVERIFY(!_file.isEmpty());
    }

    void typeSavePromptAndComeBack()
    {
        QVERIFY(startProgram(_file));

        // The editor registers the script's editor once the page with the document is drawn.
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("registerEditorDocumentController: scriptIndex=0"), 60000);
        QString window;
        QTRY_VERIFY_WITH_TIMEOUT(!(window = programWindow()).isEmpty(), 30000);
        const QSize size = windowSize(window);
        QVERIFY(size.isValid());
        // The middle of the window is the script's text.
        clickMiddle(window, size);
        key(QStringLiteral("ctrl+Home"));
        type(QStringLiteral("Hello "));
        key(QStringLiteral("ctrl+s"));

        QTRY_VERIFY_WITH_TIMEOUT(savedText().startsWith(QStringLiteral("Hello Welcome\n")), 30000);
        QFile saved(_file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(bookmarkLabels(parseJson(saved.readAll().toStdString())), QStringList(bookmarkLabel));
        saved.close();

        // F5 runs the prompter on the script; it scrolls by itself for a while.
        key(QStringLiteral("F5"));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("EditorController startPrompter: scriptIndex=0"), 30000);
        // The set-up pauses half a second before laying out; a slow machine needs longer.
        QTest::qWait(8000);
        key(QStringLiteral("Escape"));

        // The prompter reports the offset of the line at its top; the editor takes it.
        const QRegularExpression synced(QStringLiteral("EditorController syncFromPrompter: scriptIndex=0, offset=(\\d+)"));
        QRegularExpressionMatch sync;
        QTRY_VERIFY_WITH_TIMEOUT((sync = synced.match(QString::fromUtf8(log()))).hasMatch(), 30000);
        const int offset = sync.captured(1).toInt();
        const QString before = savedText();
        QVERIFY2(offset > before.indexOf(QStringLiteral("Line 1\n")), "the prompter did not scroll");
        QVERIFY(offset < before.size());
        QCOMPARE(before.at(offset - 1), QLatin1Char('\n'));

        // Typing now writes at the synced cursor.
        QTest::qWait(500);
        type(QStringLiteral("#"));
        key(QStringLiteral("ctrl+s"));
        QTRY_VERIFY_WITH_TIMEOUT(savedText().contains(QLatin1Char('#')), 30000);
        const QString after = savedText();
        QCOMPARE(after.indexOf(QLatin1Char('#')), offset);
        QCOMPARE(after.left(offset) + after.mid(offset + 1), before);
    }
};

QTEST_GUILESS_MAIN(TestEditorEndToEnd)
#include "tst_editorendtoend.moc"

// The whole program from the outside: `kestrova FILE` on an X server of its own, driven by
// xdotool like a user. Typing and Ctrl+S write the file with the text and its bookmark kept;
// F5 starts the prompter, which scrolls, Escape closes it and the editor cursor lands on the
// line that was at the top (typed text shows where).
#include "kestrovatest.h"

#include "common/json.h"
#include "document/universaldocument.h"
#include "properties/properties.h"
#include "settings/appsettings.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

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

class TestEditorEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir _temp;
    QString _xdotool;
    QProcess _xserver;
    QString _display;
    QProcess _app;
    QString _file;

    QString dataDir() const { return _temp.filePath(QStringLiteral("data")); }

    QByteArray log() const
    {
        QFile file(QDir(dataDir()).filePath(QStringLiteral(".kestrova.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Runs xdotool on the private display; its standard output.
    QString xdotool(const QStringList &arguments)
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), _display);
        tool.setProcessEnvironment(environment);
        tool.start(_xdotool, arguments);
        if (!tool.waitForFinished(30000))
            tool.kill();
        tool.waitForFinished();
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

    // The saved file's first script as plain text; empty while it cannot be read.
    QString savedText()
    {
        QFile file(_file);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        try {
            UniversalDocument document =
                UniversalDocument::fromJsonText(std::string_view(bytes.constData(), size_t(bytes.size())));
            const QString text = document.scriptCount() > 0 ? document.script(0).plainText() : QString();
            document.close();
            return text;
        } catch (const std::exception &) {
            return {};
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        _xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (_xdotool.isEmpty() || xvfb.isEmpty())
            QSKIP("needs xdotool and Xvfb (scripts/setup.sh installs them)");
        QVERIFY(_temp.isValid());

        // A display of its own: no other window can take the clicks and keys.
        _xserver.setProcessChannelMode(QProcess::SeparateChannels);
        _xserver.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
        QVERIFY(_xserver.waitForStarted(30000));
        QTRY_VERIFY_WITH_TIMEOUT(_xserver.canReadLine(), 30000);
        _display = QLatin1Char(':') + QString::fromLatin1(_xserver.readLine()).trimmed();

        // First start over: the agreement was accepted earlier, the cursor follows the prompter,
        // and the prompter keeps the window as it is.
        QVERIFY(QDir().mkpath(dataDir()));
        SettingsStore store(dataDir(), QStringLiteral(".kestrova.db"));
        store.open();
        AppSettings settings = AppSettings::defaults();
        settings.eulaAccepted = true;
        settings.syncEditorCursorWithPrompter = true;
        settings.fullScreenMode = FullScreenMode::no;
        store.write(QStringLiteral("appSettings"), dumpJson(settings.toJson()));
        QVERIFY(store.flush());

        _file = _temp.filePath(QStringLiteral("show.kvud"));
        QFile file(_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(scriptDocument());
    }

    void cleanupTestCase()
    {
        for (QProcess *process : {&_app, &_xserver}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(10000)) {
                    process->kill();
                    process->waitForFinished();
                }
            }
        }
    }

    void typeSavePromptAndComeBack()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), _display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("KESTROVA_DATA_DIR"), dataDir());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), _temp.path());
        _app.setProcessEnvironment(environment);
        _app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _app.setStandardOutputFile(QProcess::nullDevice());
        _app.start(QStringLiteral(KESTROVA_EXECUTABLE), {_file});
        QVERIFY(_app.waitForStarted(30000));

        // The editor registers the script's editor once the page with the document is drawn.
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("registerEditorDocumentController: scriptIndex=0"), 60000);
        QString window;
        QTRY_VERIFY_WITH_TIMEOUT(!(window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                     QStringLiteral("--pid"), QString::number(_app.processId())})
                                             .section(QLatin1Char('\n'), 0, 0))
                                      .isEmpty(),
                                 30000);
        const QString geometry = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("WIDTH=(\\d+)\\s+HEIGHT=(\\d+)")).match(geometry);
        QVERIFY2(size.hasMatch(), qPrintable(geometry));
        // Without a window manager keys go to the window under the pointer after a click: the
        // middle of the window is the script's text.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                 QString::number(size.captured(1).toInt() / 2), QString::number(size.captured(2).toInt() / 2)});
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Home")});
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("Hello ")});
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});

        QTRY_VERIFY_WITH_TIMEOUT(savedText().startsWith(QStringLiteral("Hello Welcome\n")), 30000);
        QFile saved(_file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(bookmarkLabels(parseJson(saved.readAll().toStdString())), QStringList(bookmarkLabel));
        saved.close();

        // F5 runs the prompter on the script; it scrolls by itself for a while.
        xdotool({QStringLiteral("key"), QStringLiteral("F5")});
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("EditorController startPrompter: scriptIndex=0"), 30000);
        // The set-up pauses half a second before laying out; a slow machine needs longer.
        QTest::qWait(8000);
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});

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
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("#")});
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
        QTRY_VERIFY_WITH_TIMEOUT(savedText().contains(QLatin1Char('#')), 30000);
        const QString after = savedText();
        QCOMPARE(after.indexOf(QLatin1Char('#')), offset);
        QCOMPARE(after.left(offset) + after.mid(offset + 1), before);
    }
};

QTEST_GUILESS_MAIN(TestEditorEndToEnd)
#include "tst_editorendtoend.moc"

// A presenter who writes with the keyboard, from the outside: `kestrova FILE` on an X server of
// its own, driven by xdotool. Typing goes on after Ctrl+S; bold turns on with Ctrl+B and with
// the toolbar's button and the next typed text is bold; the bookmark dialog is opened,
// filled and confirmed with keys alone; the saved file holds all of it.
#include "kestrovatest.h"

#include "common/json.h"
#include "document/universaldocument.h"
#include "properties/properties.h"
#include "settings/appsettings.h"
#include "settings/settingsstore.h"
#include "widgets/materialicon.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kestrova;

namespace {

QByteArray startDocument()
{
    UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
    document.addScript(dumpJsonQ(Json::array({Json{{"insert", "Start\n"}}})), QStringLiteral("Talk"));
    document.setActiveScriptIndex(0);
    const QByteArray text = QByteArray::fromStdString(dumpJson(document.toJson()));
    document.close();
    return text;
}

// Where `icon` (drawn on `background`) sits in `screen`: the centre of the closest match.
QPoint findIcon(const QImage &screen, const QImage &icon)
{
    qint64 best = std::numeric_limits<qint64>::max();
    QPoint at(-1, -1);
    for (int y = 0; y + icon.height() <= screen.height(); ++y) {
        for (int x = 0; x + icon.width() <= screen.width(); ++x) {
            qint64 difference = 0;
            for (int j = 0; j < icon.height() && difference < best; ++j) {
                const QRgb *row = reinterpret_cast<const QRgb *>(screen.constScanLine(y + j)) + x;
                const QRgb *want = reinterpret_cast<const QRgb *>(icon.constScanLine(j));
                for (int i = 0; i < icon.width(); ++i)
                    difference += qAbs(qGray(row[i]) - qGray(want[i]));
            }
            if (difference < best) {
                best = difference;
                at = QPoint(x + icon.width() / 2, y + icon.height() / 2);
            }
        }
    }
    return at;
}

} // namespace

class TestEditorKeyboard : public QObject
{
    Q_OBJECT

    QTemporaryDir _temp;
    QString _xdotool;
    QString _import;
    QProcess _xserver;
    QString _display;
    QProcess _app;
    QString _file;
    QString _window;

    QString dataDir() const { return _temp.filePath(QStringLiteral("data")); }

    QByteArray log() const
    {
        QFile file(QDir(dataDir()).filePath(QStringLiteral(".kestrova.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString run(const QString &program, const QStringList &arguments)
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), _display);
        tool.setProcessEnvironment(environment);
        tool.start(program, arguments);
        if (!tool.waitForFinished(30000))
            tool.kill();
        tool.waitForFinished();
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

    QString xdotool(const QStringList &arguments) { return run(_xdotool, arguments); }
    void key(const QString &keys) { xdotool({QStringLiteral("key"), keys}); }
    void type(const QString &text)
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    }
    // Clicks at `point` of the screen.
    void clickAt(const QPoint &point)
    {
        xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
    }

    // The saved file, empty while it cannot be read.
    Json saved()
    {
        QFile file(_file);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        try {
            return parseJson(file.readAll().toStdString());
        } catch (const std::exception &) {
            return {};
        }
    }

    QString savedText()
    {
        const Json json = saved();
        if (json.is_null())
            return {};
        try {
            UniversalDocument document = UniversalDocument::fromJson(json);
            const QString text = document.scriptCount() > 0 ? document.script(0).plainText() : QString();
            document.close();
            return text;
        } catch (const std::exception &) {
            return {};
        }
    }

    // The inserts of the saved script that carry "bold".
    QStringList boldRuns()
    {
        QStringList runs;
        const Json json = saved();
        if (json.is_null())
            return runs;
        for (const Json &op : json.at("scripts").at(0).at("document")) {
            if (op.at("insert").is_string() && op.contains("attributes") && op.at("attributes").value("bold", false))
                runs.append(QString::fromStdString(op.at("insert").get<std::string>()));
        }
        return runs;
    }

private Q_SLOTS:
    void initTestCase()
    {
        _xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        _import = QStandardPaths::findExecutable(QStringLiteral("import"));
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (_xdotool.isEmpty() || xvfb.isEmpty() || _import.isEmpty())
            QSKIP("needs xdotool, ImageMagick and Xvfb (scripts/setup.sh installs them)");
        QVERIFY(_temp.isValid());

        _xserver.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
        QVERIFY(_xserver.waitForStarted(30000));
        QTRY_VERIFY_WITH_TIMEOUT(_xserver.canReadLine(), 30000);
        _display = QLatin1Char(':') + QString::fromLatin1(_xserver.readLine()).trimmed();

        QVERIFY(QDir().mkpath(dataDir()));
        SettingsStore store(dataDir(), QStringLiteral(".kestrova.db"));
        store.open();
        AppSettings settings = AppSettings::defaults();
        settings.eulaAccepted = true;
        store.write(QStringLiteral("appSettings"), dumpJson(settings.toJson()));
        QVERIFY(store.flush());

        _file = _temp.filePath(QStringLiteral("talk.kvud"));
        QFile file(_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(startDocument());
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

    void writeSaveFormatAndBookmarkByKeyboard()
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
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("registerEditorDocumentController: scriptIndex=0"), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!(_window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--pid"), QString::number(_app.processId())})
                                              .section(QLatin1Char('\n'), 0, 0))
                                       .isEmpty(),
                                 30000);
        const QString geometry = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), _window});
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("WIDTH=(\\d+)\\s+HEIGHT=(\\d+)")).match(geometry);
        QVERIFY2(size.hasMatch(), qPrintable(geometry));
        QTest::qWait(1000);

        // Without a window manager keys go to the window under the pointer: the script's text.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), _window,
                 QString::number(size.captured(1).toInt() / 2), QString::number(size.captured(2).toInt() / 2)});
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        key(QStringLiteral("ctrl+End"));
        type(QStringLiteral("Hello"));
        key(QStringLiteral("ctrl+s"));
        QTRY_VERIFY_WITH_TIMEOUT(savedText().contains(QStringLiteral("Hello")), 30000);

        // Typing goes on in the script after the save.
        QTest::qWait(500);
        type(QStringLiteral(" again"));
        key(QStringLiteral("ctrl+b"));
        type(QStringLiteral(" strong"));
        key(QStringLiteral("ctrl+b"));
        type(QStringLiteral(" plain"));

        // The toolbar's bold button, found on the screen by its icon on the toolbar card.
        const QString shot = _temp.filePath(QStringLiteral("screen.png"));
        run(_import, {QStringLiteral("-window"), QStringLiteral("root"), shot});
        const QImage screen = QImage(shot).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!screen.isNull());
        QImage icon(18, 18, QImage::Format_RGB32);
        icon.fill(QColor(0xFA, 0xFA, 0xFA));
        {
            QPainter painter(&icon);
            painter.drawPixmap(0, 0, MaterialIcon::pixmap(MaterialIcon::formatBold, 18, QColor(0x21, 0x21, 0x21)));
        }
        const QPoint bold = findIcon(screen, icon);
        QVERIFY(bold.x() >= 0);
        clickAt(bold);
        type(QStringLiteral(" heavy"));
        clickAt(bold);

        // The bookmark dialog, from the keyboard alone: label, Tab, shortcut key, Return.
        key(QStringLiteral("ctrl+shift+b"));
        QTest::qWait(1000);
        type(QStringLiteral("Intro"));
        key(QStringLiteral("Tab"));
        key(QStringLiteral("2"));
        key(QStringLiteral("Return"));
        QTest::qWait(500);
        type(QStringLiteral("after"));
        key(QStringLiteral("ctrl+s"));

        QTRY_VERIFY_WITH_TIMEOUT(savedText().contains(QStringLiteral("after")), 30000);
        const QString text = savedText();
        // The bookmark stands on a line of its own after the typed text; typing goes on after it.
        QVERIFY2(text.contains(QStringLiteral("Hello again strong plain heavy\n") + QChar::ObjectReplacementCharacter
                               + QStringLiteral("after")),
                 qPrintable(text));
        QCOMPARE(boldRuns(), (QStringList{QStringLiteral(" strong"), QStringLiteral(" heavy")}));
        Json bookmark;
        const Json file = saved();
        for (const Json &op : file.at("scripts").at(0).at("document")) {
            if (op.at("insert").is_object())
                bookmark = parseJson(op.at("insert").at("bookmark").get<std::string>());
        }
        QCOMPARE(QString::fromStdString(bookmark.value("label", "")), QStringLiteral("Intro"));
        QCOMPARE(bookmark.at("shortcutCommand").at("logicalKeyId").get<int>(), int('2'));
    }
};

KESTROVA_CORE_TEST_MAIN(TestEditorKeyboard)
#include "tst_editorkeyboard.moc"

// A presenter who writes with the keyboard, from the outside: `kestrova FILE` on an X server of
// its own (no window manager), driven by xdotool. The keys work from the start, before any
// click; typing goes on after Ctrl+S; bold turns on with Ctrl+B and with the toolbar's button
// and the next typed text is bold; the bookmark dialog is opened, filled and confirmed with
// keys alone; the keys work on after Save As through the file dialog; the saved files hold all
// of it.
#include "kestrovadesktoptest.h"
#include "kestrovatest.h"

#include "common/json.h"
#include "document/universaldocument.h"
#include "properties/properties.h"
#include "settings/appsettings.h"
#include "widgets/materialicon.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>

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

class TestEditorKeyboard : public QObject, public DesktopSession
{
    Q_OBJECT

    QString _import;
    QString _file;
    QString _window;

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

    QString savedText() const { return firstScriptText(_file); }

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
        _import = QStandardPaths::findExecutable(QStringLiteral("import"));
        if (!findTools() || _import.isEmpty())
            QSKIP("needs xdotool, ImageMagick and Xvfb (scripts/setup.sh installs them)");
        AppSettings settings = AppSettings::defaults();
        settings.eulaAccepted = true;
        QVERIFY(setUp(settings));
        _file = writeFile(QStringLiteral("talk.kvud"), startDocument());
        QVERIFY(!_file.isEmpty());
    }

    void writeSaveFormatAndBookmarkByKeyboard()
    {
        QVERIFY(startProgram(_file));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("registerEditorDocumentController: scriptIndex=0"), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!(_window = programWindow()).isEmpty(), 30000);
        const QSize size = windowSize(_window);
        QVERIFY(size.isValid());
        QTest::qWait(1000);

        // No click first: the window and the script's text have the keyboard from the start.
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
        const QString shot = tempPath(QStringLiteral("screen.png"));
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

        // Save As through the file dialog; once it closes, the script's keys work at once.
        _file = tempPath(QStringLiteral("copy.kvud"));
        key(QStringLiteral("ctrl+shift+s"));
        QTest::qWait(1500);
        type(_file);
        key(QStringLiteral("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(savedText().contains(QStringLiteral("after")), 30000);
        QTest::qWait(500);
        key(QStringLiteral("ctrl+b"));
        type(QStringLiteral("last"));
        key(QStringLiteral("ctrl+s"));
        QTRY_VERIFY_WITH_TIMEOUT(savedText().contains(QStringLiteral("last")), 30000);
        QCOMPARE(boldRuns(), (QStringList{QStringLiteral(" strong"), QStringLiteral(" heavy"), QStringLiteral("last")}));
    }
};

KESTROVA_CORE_TEST_MAIN(TestEditorKeyboard)
#include "tst_editorkeyboard.moc"

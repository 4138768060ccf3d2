// The editor screen with real widgets: the time from opening a document (the demo, and a
// generated script of 100,000 words) until the editor has drawn it, and a keystroke's round
// trip in the long script (the key event to the repainted text and unsaved marker).
#include "kestrovabench.h"

#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "common/json.h"
#include "document/universaldocument.h"
#include "editor/documenttitle.h"
#include "editor/editorcontroller.h"
#include "editor/editordocument.h"
#include "editor/editorpage.h"
#include "editor/editorscriptcontent.h"
#include "editor/scripttextedit.h"
#include "files/filehelper.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"
#include "properties/properties.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>

#include <functional>
#include <memory>

using namespace kestrova;

namespace {

constexpr int largeWordCount = 100000;
// 100,000 words make 1,666 full paragraphs and a last one of 40 words.
constexpr int wordsPerParagraph = 60;

// The surroundings the editor needs, shared by the benchmarks: settings in a temporary directory,
// the global controller, a fixed locale, scripted dialogs and the large file. The constructor's
// order matters: the data directory is set before the settings are initialised, and the controller
// is registered before a Screen looks it up.
struct Program
{
    QTemporaryDir data;
    ScriptedDialogPort dialogs;
    QString largeDocumentPath;

    Program()
    {
        qputenv("KESTROVA_DATA_DIR", data.path().toUtf8());
        GlobalController::staticInitialize({}, QStringLiteral("main"));
        ControllerRegistry::instance().put(std::make_unique<GlobalController>());
        AppTranslations::setCurrentLocale(QStringLiteral("en"), QStringLiteral("US"));
        FileHelper::setCacheLocation(data.path(), QStringLiteral("Kestrova"));
        // The port is a member passed by address, so this object has to outlive the screens that
        // may ask a question.
        MiscHelper::setDialogPort(&dialogs);
        largeDocumentPath = data.filePath(QStringLiteral("large.kvud"));
        writeLargeDocument();
    }

    void writeLargeDocument() const
    {
        QString text;
        for (int i = 0; i < largeWordCount; ++i) {
            text += kestrovaSpeechWord(i);
            // The word with index 59 is the 60th and ends its paragraph with a newline; the others
            // are followed by a space.
            text += (i + 1) % wordsPerParagraph == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
        }
        // The last paragraph is not a full one, so the loop leaves it without its newline.
        text += QLatin1Char('\n');
        UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
        document.addScript(dumpJsonQ(Json::array({Json{{"insert", text.toStdString()}}})), QStringLiteral("Speech"));
        document.setActiveScriptIndex(0);
        QFile file(largeDocumentPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::fromStdString(dumpJson(document.toJson())));
        document.close();
    }
};

// Built on the first call, which must come after main has created the QApplication. The benchmarks
// call it before they make a Screen.
Program &program()
{
    static Program instance;
    return instance;
}

// An editor with its page in a window of fixed size, so that runs draw the same area. The page
// refers to the editor, which is therefore declared first and destroyed last.
struct Screen
{
    EditorController editor;
    EditorPage page{editor, ControllerRegistry::instance().find<GlobalController>(), GlobalController::appProfile()};

    Screen()
    {
        page.resize(1280, 800);
        page.show();
        QApplication::processEvents();
    }

    // Covers a benchmark that leaves early with its document still open.
    ~Screen() { close(); }

    void close()
    {
        // Closing an unsaved document is expected to ask the user. The answer is queued
        // beforehand, because the wait below has nobody to give one.
        if (editor.activeDocumentDirty())
            program().dialogs.answers.append(ScriptedDialogPort::answer(true));
        QCoro::waitFor(editor.closeDocument());
        QApplication::processEvents();
    }

    // Null while the page has no script content or no current document, so callers check it after
    // opening.
    ScriptTextEdit *scriptEditor() const
    {
        EditorScriptContent *content = page.scriptContent();
        EditorDocument *document = content ? content->currentDocument() : nullptr;
        return document ? document->editor() : nullptr;
    }

    // Opens, then lets the page draw until the script's text is on screen.
    bool openAndShow(const std::function<QCoro::Task<>(EditorController &)> &open)
    {
        // waitFor runs an event loop until the coroutine has finished, which puts asynchronous
        // loading inside the measured time.
        QCoro::waitFor(open(editor));
        QApplication::processEvents();
        if (!scriptEditor() || !scriptEditor()->isVisible())
            return false;
        // repaint() draws before it returns, whereas update() would leave the drawing for later
        // and out of the time.
        page.repaint();
        return true;
    }
};

// Counts the paint events its widget receives.
class PaintCounter : public QObject
{
public:
    // The watched widget is the parent, so it deletes the counter along with itself.
    explicit PaintCounter(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // The base class returns false, so the paint event still reaches the widget after being
        // counted.
        return QObject::eventFilter(watched, event);
    }
};

// Times one opening per iteration in the same window. The clock is read before the document is
// closed, so closing does not count.
void openUntilShown(benchmark::State &state, const std::function<QCoro::Task<>(EditorController &)> &open)
{
    program();
    Screen screen;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const bool shown = screen.openAndShow(open);
        // The library expects seconds, so 250,000,000 ns is reported as 0.25.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!shown) {
            state.SkipWithError("the editor did not show the document");
            break;
        }
        screen.close();
    }
}

void openDemoDocument(benchmark::State &state)
{
    openUntilShown(state, [](EditorController &editor) { return editor.loadDemoDocument(); });
}

void openLargeDocument(benchmark::State &state)
{
    openUntilShown(state, [](EditorController &editor) { return editor.openDocumentFile(program().largeDocumentPath); });
}

// One key typed in the middle of the long script until the event loop has drawn its
// effects. range(0): 1 when the document is already unsaved, 0 when this key makes it so
// (the unsaved marker appears with it).
void keystrokeRoundTrip(benchmark::State &state)
{
    program();
    const bool alreadyDirty = state.range(0) == 1;
    Screen screen;
    if (!screen.openAndShow([](EditorController &editor) { return editor.openDocumentFile(program().largeDocumentPath); })) {
        state.SkipWithError("the editor did not show the document");
        return;
    }
    ScriptTextEdit *text = screen.scriptEditor();
    QWidget *marker = screen.page.documentTitle()->dirtyMarker();
    auto *textPaints = new PaintCounter(text->viewport());
    text->setFocus();
    QTextCursor middle(text->document());
    // The caret goes to the start of the paragraph at the middle of the text, so the key affects a
    // long stretch of text both before and after it.
    middle.setPosition(text->document()->characterCount() / 2);
    middle.movePosition(QTextCursor::StartOfBlock);
    text->setTextCursor(middle);
    // The caret has to be in view, or typing there might repaint nothing in the viewport and the
    // check in the loop would fail.
    text->ensureCursorVisible();
    // An edit in another paragraph, which the undo below leaves alone.
    if (alreadyDirty)
        QTextCursor(text->document()).insertText(QStringLiteral("draft "));
    // Lets the paints caused by the setup finish, so that they are not counted for the first key.
    QApplication::processEvents();
    for (auto _ : state) {
        const int paintsBefore = textPaints->count;
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        // sendEvent delivers the key directly and returns once it is handled. The repaint it asks
        // for is drawn by processEvents below, which is why that call is inside the measured time.
        QApplication::sendEvent(text, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(text, &release);
        QApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // An unsaved document shows the marker from the start, so in that case the paint count is
        // what proves the key was drawn.
        if (!marker->isVisible() || textPaints->count == paintsBefore) {
            state.SkipWithError("the text or the unsaved marker was not drawn");
            break;
        }
        // The manual time is already taken; pausing also keeps the undo out of the CPU time the
        // library reports.
        state.PauseTiming();
        // Back to the starting text (and, for the first key, to a clean document).
        text->document()->undo();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["words"] = largeWordCount;
}

} // namespace

// The iteration counts are fixed, so the library does not repeat these slow runs until a minimum
// time is reached.
BENCHMARK(openDemoDocument)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(openLargeDocument)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
// Runs twice: with 0 for the key that makes the document unsaved, and with 1 for a document that
// already is.
BENCHMARK(keystrokeRoundTrip)->Arg(0)->Arg(1)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// Widgets need a QApplication, so the shared benchmark main with its QGuiApplication does not
// serve here. The platform has to be chosen before the application object is created, and the
// benchmarks run while that object exists.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kestrova::AppComposition::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

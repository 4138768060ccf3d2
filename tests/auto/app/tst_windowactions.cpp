/*
 * Drives WindowActions on a real main window, with scripted ports answering in place of the
 * dialogs and file pickers. The program starts once and its editor controller serves all the
 * tests, while init builds a fresh window and ports for each one and cleanup closes the document,
 * so the next test starts without one. A test queues its answers before the step that raises a
 * question, then reads what was shown. Much of the work is asynchronous, so results are awaited
 * with QCoro::waitFor or the QTRY macros.
 */
#include "kestrovauitest.h"
#include "kestrovaprogramtest.h"

#include "app/approutes.h"
#include "app/asynchelper.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/navigationport.h"
#include "app/windowactions.h"
#include "dialogs/dialogoverlay.h"
#include "dialogs/widgetdialogport.h"
#include "document/universaldocument.h"
#include "editor/editorcontroller.h"
#include "editor/recoverystore.h"
#include "files/filehelper.h"
#include "files/scriptedfilepickerport.h"
#include "i18n/apptranslations.h"
#include "input/testlog.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"
#include "prompter/promptercontroller.h"
#include "remote/remotemanagerservice.h"

#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

using namespace kestrova;

class TestWindowActions : public QObject
{
    Q_OBJECT

    QTemporaryDir _data;
    QTemporaryDir _files;
    // Owns both ports. The two raw pointers below point into it and are valid only between init
    // and cleanup.
    std::unique_ptr<ScriptedPorts> _ports;
    ScriptedDialogPort *_dialogs = nullptr;
    ScriptedFilePickerPort *_pickers = nullptr;
    std::unique_ptr<QMainWindow> _window;
    // Built on _window and not deleted here; init makes a new one for each test.
    WindowActions *_actions = nullptr;

    EditorController &editor() { return ControllerRegistry::instance().find<EditorController>(); }

    // Leaves a new, unnamed document with one unsaved edit. A failing check here returns from this
    // helper alone, so the calling test would still go on unless QtTest is set to throw.
    void makeDirty()
    {
        QCoro::waitFor(editor().newDocument());
        QTextCursor(editor().activeDocument()->script(0).document()).insertText(QStringLiteral("draft"));
        QVERIFY(editor().activeDocumentDirty());
    }

    // Drags `file` over the window's central widget and drops it; true when the drop was taken.
    bool drop(const QString &file)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        // The drag carries the path as text beside the URL. The drop test expects the file's
        // contents in the editor, not this path.
        data.setText(file);
        QWidget *target = _window->centralWidget();
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // As in a real drag, a target that refuses the enter event gets no drop.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }

private Q_SLOTS:
    void initTestCase()
    {
        startHeadlessProgram(_data.path());
        // The editor route registers the permanent editor controller.
        NavigationPort::instance().toNamed(AppRoutes::editor);
    }

    void init()
    {
        _ports = std::make_unique<ScriptedPorts>();
        _dialogs = &_ports->dialogs;
        _pickers = &_ports->pickers;
        _window = std::make_unique<QMainWindow>();
        _window->setCentralWidget(new QWidget);
        // The title tests expect this text alone when no document is open, and after the dash when
        // one is.
        _window->setWindowTitle(QStringLiteral("Kestrova"));
        _actions = new WindowActions(_window.get());
        _window->show();
        _window->activateWindow();
        // Shortcuts fire only in an active window, so the Ctrl+N check depends on this wait.
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
    }

    void cleanup()
    {
        // Gives up whatever a test left unsaved.
        _dialogs->answers.clear();
        // Closing a changed document asks first, so one yes is queued, and only in that case.
        // Leftover answers were cleared above because they would be used for this question. The
        // document has to close while the scripted port still exists to reply.
        if (editor().activeDocumentDirty())
            _dialogs->answers.append(ScriptedDialogPort::answer(true));
        QCoro::waitFor(editor().closeDocument());
        _window.reset();
        _ports.reset();
    }

    void standardShortcutsActOnlyOnTheEditor()
    {
        // Compared with Qt's standard keys and not with fixed letters, since platforms bind them
        // differently. F5 below is a fixed choice.
        QCOMPARE(_actions->newAction()->shortcut(), QKeySequence(QKeySequence::New));
        QCOMPARE(_actions->openAction()->shortcut(), QKeySequence(QKeySequence::Open));
        QCOMPARE(_actions->saveAction()->shortcut(), QKeySequence(QKeySequence::Save));
        // Where the platform binds no Save As key, the common one.
        const QKeySequence saveAs(QKeySequence::SaveAs);
        QCOMPARE(_actions->saveAsAction()->shortcut(),
                 saveAs.isEmpty() ? QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) : saveAs);
        QCOMPARE(_actions->quitAction()->shortcut(), QKeySequence(QKeySequence::Quit));
        QCOMPARE(_actions->startPrompterAction()->shortcut(), QKeySequence(Qt::Key_F5));
        const QList<QAction *> all{_actions->newAction(), _actions->openAction(), _actions->saveAction(),
                                   _actions->saveAsAction(), _actions->quitAction(),
                                   _actions->startPrompterAction()};
        for (QAction *action : all)
            QVERIFY(action->isEnabled());

        // Leaving the editor route must disable all six actions, and coming back must enable them
        // again.
        NavigationPort::instance().toNamed(AppRoutes::settings);
        for (QAction *action : all)
            QVERIFY(!action->isEnabled());
        NavigationPort::instance().back();
        for (QAction *action : all)
            QVERIFY(action->isEnabled());

        // Goes through the real key path, not trigger(). The new document appears asynchronously,
        // hence the retry.
        QTest::keyClick(_window.get(), Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(editor().activeDocument());
    }

    void theTitleNamesTheDocumentAndMarksUnsavedChanges()
    {
        QCOMPARE(_window->windowTitle(), QStringLiteral("Kestrova"));
        makeDirty();
        // "[*]" is Qt's placeholder, drawn as an asterisk only while the window is marked
        // modified. windowTitle() returns it unreplaced, so the flag is checked separately.
        QCOMPARE(_window->windowTitle(), QStringLiteral("(Unsaved)[*] — Kestrova"));
        QVERIFY(_window->isWindowModified());
        // Undoing the edit makes the document clean again.
        editor().activeDocument()->script(0).document()->undo();
        QVERIFY(!editor().activeDocumentDirty());
        QVERIFY(!_window->isWindowModified());
        QCoro::waitFor(editor().closeDocument());
        QCOMPARE(_window->windowTitle(), QStringLiteral("Kestrova"));
    }

    void closingWithUnsavedChangesAsksAndCancelKeepsTheWindow()
    {
        makeDirty();
        _dialogs->answers.append(ScriptedDialogPort::dismiss());
        // close() is refused at once because the question is still open; the retry below waits for
        // it to be shown.
        QVERIFY(!_window->close());
        QTRY_COMPARE(_dialogs->shown.size(), 1);
        QCOMPARE(_dialogs->shown.first().buttons, (QStringList{"Don't Save", "Cancel", "Save"}));
        // Leaves time for a close that comes late by mistake to show itself.
        QTest::qWait(50);
        QVERIFY(_window->isVisible());

        // Quit takes the same way; Don't Save lets the window close.
        _dialogs->answers.append(ScriptedDialogPort::pressAction(0));
        _actions->quitAction()->trigger();
        QTRY_VERIFY(!_window->isVisible());
        QCOMPARE(_dialogs->shown.size(), 2);
    }

    // Save from the quit question on a native document opened by a name that does not end in
    // ".kvud": written there in the native format; a failed write says so and the next close
    // asks again.
    void savingFromTheQuitQuestion_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("writable");
        QTest::newRow("capital extension") << "talk.KVUD" << true;
        QTest::newRow("json") << "talk.json" << true;
        QTest::newRow("no extension") << "talk" << true;
        // Reuses the name talk.json; the file is written anew at the start of each row.
        QTest::newRow("write fails") << "talk.json" << false;
    }

    void savingFromTheQuitQuestion()
    {
        QFETCH(QString, name);
        QFETCH(bool, writable);
        QDir(_files.path()).mkpath(QStringLiteral("docs"));
        const QString path = _files.filePath(QStringLiteral("docs/") + name);
        UniversalDocument written = UniversalDocument::empty(Properties::settingsDefaults());
        written.addScript();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(dumpJson(written.toJson())));
        // Closing flushes the text to disk before the editor reads the file.
        file.close();
        written.close();
        QCoro::waitFor(editor().openDocumentFile(path));
        QCOMPARE(editor().activeDocumentPath(), std::optional<QString>(path));
        QTextCursor(editor().activeDocument()->script(0).document()).insertText(QStringLiteral("draft"));
        // With its folder gone the file cannot be written, even by root, whom permission bits
        // would not stop.
        if (!writable)
            QVERIFY(QDir(_files.filePath(QStringLiteral("docs"))).removeRecursively());

        _dialogs->answers.append(ScriptedDialogPort::pressConfirm()); // Save
        // Refused even in the rows where saving works: the window closes by itself later, once the
        // write is done.
        QVERIFY(!_window->close());
        QTRY_COMPARE(_dialogs->shown.size(), 1);
        QVERIFY(_pickers->requests.isEmpty()); // the name it has is kept
        if (writable) {
            QTRY_VERIFY(!_window->isVisible());
            QFile saved(path);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            // The cursor of a fresh QTextCursor is at the start, so "draft" stands before the line
            // end that closes the empty script.
            QCOMPARE(UniversalDocument::fromJsonText(saved.readAll().toStdString()).script(0).plainText(),
                     QStringLiteral("draft\n"));
            QVERIFY(!editor().activeDocumentDirty());
            return;
        }
        // After a failed write the message is shown, the window stays and the document is still
        // changed, so the next close must ask a second time.
        QTRY_COMPARE(_dialogs->snackbars.size(), 1);
        QCOMPARE(_dialogs->snackbars.first().message, QStringLiteral("Error while saving the file"));
        QVERIFY(_window->isVisible());
        QVERIFY(editor().activeDocumentDirty());
        _dialogs->answers.append(ScriptedDialogPort::dismiss());
        QVERIFY(!_window->close());
        QTRY_COMPARE(_dialogs->shown.size(), 2);
    }

    // Leaving the prompter from the link takes the dialogs over it along; each answers none.
    void leavingThePrompterClosesTheDialogsOverIt()
    {
        WidgetDialogPort port(QStringLiteral("Kestrova"), _window.get());
        MiscHelper::setDialogPort(&port);
        // Declared after the port, so it runs first on leaving and the scripted port is back
        // before this one is destroyed.
        const auto restore = qScopeGuard([this] { MiscHelper::setDialogPort(_dialogs); });
        QCoro::waitFor(editor().newDocument());
        editor().startPrompter(editor().activeDocument());
        QTRY_COMPARE(NavigationPort::instance().currentRoute(), AppRoutes::prompter);
        ControllerRegistry::instance().find<PrompterController>(); // made as its screen makes it
        // Two levels tell apart "no answer yet" (outer empty) and "answered with none" (outer set,
        // inner empty).
        std::optional<std::optional<bool>> answer;
        // The coroutine reaches `answer` through the lambda object, so the lambda is a named
        // variable that outlives the suspended question, not a temporary.
        const auto ask = [&answer]() -> QCoro::Task<> {
            QCoro::Task<std::optional<bool>> question = MiscHelper::showConfirmDialog(QStringLiteral("Go on?"));
            answer = co_await question;
        };
        AsyncHelper::detach(ask());
        // Turns null if the overlay is deleted, which lets the check below accept either a deleted
        // or a hidden dialog.
        QPointer<DialogOverlay> dialog = port.topOverlay();
        QVERIFY(dialog && dialog->isVisible());

        TestLog log;
        RemoteManagerService link(log.logger(), ProfileModes::main);
        QVERIFY(link.closePrompterIfOpened());
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, std::optional<bool>());
        QVERIFY(!dialog || !dialog->isVisible());
        QCOMPARE(NavigationPort::instance().currentRoute(), AppRoutes::editor);
    }

    void aCleanDocumentClosesWithoutAsking()
    {
        QCoro::waitFor(editor().newDocument());
        QVERIFY(_window->close());
        QVERIFY(_dialogs->shown.isEmpty());
    }

    void aDroppedFileIsOpenedOnTheEditorOnly()
    {
        const QString path = _files.filePath(QStringLiteral("dropped.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Dropped words");
        file.close();

        NavigationPort::instance().toNamed(AppRoutes::settings);
        // On the settings page the drop must be refused; the same file is taken once the editor is
        // back.
        QVERIFY(!drop(path));
        NavigationPort::instance().back();
        QVERIFY(drop(path));
        QTRY_VERIFY(editor().activeDocument());
        QCOMPARE(editor().activeDocument()->script(0).document()->toPlainText().trimmed(),
                 QStringLiteral("Dropped words"));
        // The dropped text becomes a document without a path, unlike the native files opened by
        // savingFromTheQuitQuestion.
        QVERIFY(!editor().activeDocumentPath());
    }
};

KESTROVA_UI_TEST_MAIN(TestWindowActions)
#include "tst_windowactions.moc"

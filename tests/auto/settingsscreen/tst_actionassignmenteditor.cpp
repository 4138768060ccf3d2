// The action assignment sheet's flows, headless through the scripted dialog port, file
// picker and media-key channel.
#include "kestrovatest.h"
#include "kestrovaprogramtest.h"

#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "command/gestureinputcommand.h"
#include "command/logicalkeys.h"
#include "command/mediainputcommand.h"
#include "files/filehelper.h"
#include "files/scriptedfilepickerport.h"
#include "i18n/apptranslations.h"
#include "input/mediaeventservice.h"
#include "input/scriptedmediakeychannel.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"
#include "settingsscreen/actionassignmenteditor.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kestrova;

namespace {

using Answer = ScriptedDialogPort::Answer;

// The first two flags are control and shift, as the titles show: this one reads "Shift-Arrow Up",
// while 'p' with the first flag set reads "Control-P".
const KeyboardInputCommand shiftArrowUp(LogicalKeys::arrowUp, false, true, false);

// Keeps the order of the inputs, so comparing the titles also checks where a new input was placed.
QStringList titlesOf(const QList<BaseCommand> &inputs)
{
    QStringList titles;
    for (const BaseCommand &input : inputs)
        titles.append(ActionAssignmentEditor::inputTitle(input));
    return titles;
}

} // namespace

// Each test plays the user through scripted ports. Answers queued in _dialogs are used up in
// order, one for each question, and a question that finds none left counts as not confirmed.
// Whatever the user does inside an open dialog is done from a slot on addDialogOpened.
class TestActionAssignmentEditor : public QObject
{
    Q_OBJECT

    struct Sheet
    {
        // Counts the editor's close callbacks, so a test can tell a sheet that stayed open (0)
        // from one closed exactly once (1). It is declared before the editor, so it is initialised
        // before the callback can exist.
        int closed = 0;
        ActionAssignmentEditor editor;
        explicit Sheet(GlobalController &controller)
            : editor(controller, [this] { ++closed; })
        {
        }
    };

    // Looked up on each call; it works only after initTestCase has put the controller in the
    // registry.
    GlobalController &global() const { return ControllerRegistry::instance().find<GlobalController>(); }

    // The assignments as a fresh read of the store's file gives them.
    ActionAssignments storedAssignments() const
    {
        return storedAppSettings().actionAssignments;
    }

    // Returns an empty path when the file cannot be opened. An older file of the same name is
    // replaced, so the rows of a table can share one name. The content is complete on return,
    // because the local QFile closes when it goes out of scope.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = QDir(_data.path()).filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(content);
        return path;
    }

    // One directory for the whole run, shared by the settings files and the import and export
    // files. Tests are therefore separated by init resetting the settings, not by fresh
    // directories.
    QTemporaryDir _data;
    // This and _pickers are owned here: init creates them for each test and cleanup deletes them.
    ScriptedDialogPort *_dialogs = nullptr;
    ScriptedFilePickerPort *_pickers = nullptr;
    // Not owned: the media service holds the channel through a unique_ptr, and this pointer is
    // kept only to script it. It must not be deleted here.
    ScriptedMediaKeyChannel *_media = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        // Set first, so that whatever reads the variable during the initialisation below already
        // finds the temporary directory.
        qputenv("KESTROVA_DATA_DIR", _data.path().toUtf8());
        GlobalController::staticInitialize({}, QStringLiteral("main"));
        ControllerRegistry::instance().put(std::make_unique<GlobalController>());
        _media = new ScriptedMediaKeyChannel;
        // Lets the editor get past the permission query; the cancelled media dialog expects
        // startListening right after it.
        _media->results.insert(QStringLiteral("isPermissionGranted"), true);
        ControllerRegistry::instance().put(std::make_unique<MediaEventService>(
            GlobalController::appLogger(), std::unique_ptr<MediaKeyChannel>(_media)));
        // The tests compare English titles and messages, so the locale must not come from the
        // machine.
        AppTranslations::setCurrentLocale(QStringLiteral("en"), QStringLiteral("US"));
    }

    void init()
    {
        // New ports for each test, so no answers, shown dialogs or picker requests carry over from
        // the one before.
        _dialogs = new ScriptedDialogPort;
        _pickers = new ScriptedFilePickerPort;
        MiscHelper::setDialogPort(_dialogs);
        FileHelper::setPickerPort(_pickers);
        // The channel outlives the single test, so its call log is cleared instead.
        _media->invoked.clear();
        // Some tests save other assignments. The defaults must go back both into memory and into
        // the file, because a sheet starts from the former and storedAssignments reads the latter.
        global().appSettings = AppSettings::defaults();
        global().persistAppSettings();
    }

    void cleanup()
    {
        // The helpers let go of the ports before these are deleted, so neither is left with a
        // dangling pointer.
        MiscHelper::setDialogPort(nullptr);
        FileHelper::setPickerPort(nullptr);
        delete _dialogs;
        delete _pickers;
    }

    void opensOnACopyWithTitledRows()
    {
        Sheet sheet(global());
        QCOMPARE(sheet.editor.workingCopy(), AppSettings::defaultActionAssignments());
        QVERIFY(!sheet.editor.changed());
        const auto rows = sheet.editor.rows();
        QCOMPARE(rows.size(), 12);
        // Rows are checked by position: index 1 is Pause and index 4 is Skip Up. Many of the tests
        // below build on these defaults, Pause with three inputs and Skip Up with two.
        QCOMPARE(rows.at(1).title, QStringLiteral("Pause"));
        QCOMPARE(titlesOf(rows.at(1).inputs), (QStringList{"Space", "Left Click / Tap", "Play / Pause"}));
        QCOMPARE(titlesOf(rows.at(4).inputs), (QStringList{"Shift-Arrow Up", "Next"}));
    }

    void removeThenCloseAsksAndNoKeepsTheSheet()
    {
        Sheet sheet(global());
        // The first answer confirms the removal; the second declines to close with unsaved
        // changes.
        _dialogs->answers = {ScriptedDialogPort::pressConfirm(), ScriptedDialogPort::dismiss()};
        run(sheet.editor.remove(PrompterActions::togglePause, GestureInputCommand(InputGestureTypes::tap)));
        QCOMPARE(_dialogs->shown.first().text, QStringLiteral("Removing Left Click / Tap from Pause, continue?"));
        run(sheet.editor.close());
        QCOMPARE(_dialogs->shown.last().text,
                 QStringLiteral("Your changes will not be saved, continue closing Action Assignment?"));
        QCOMPARE(sheet.closed, 0);
        QCOMPARE(titlesOf(sheet.editor.workingCopy().value(PrompterActions::togglePause)),
                 (QStringList{"Space", "Play / Pause"}));
        // The settings keep the chip until a save.
        QCOMPARE(global().appSettings.actionAssignments, AppSettings::defaultActionAssignments());
    }

    void removeAnsweredNoKeepsTheChip()
    {
        Sheet sheet(global());
        // No answer is queued, so the question is not confirmed and the input stays.
        run(sheet.editor.remove(PrompterActions::skipUp, shiftArrowUp));
        QVERIFY(!sheet.editor.changed());
        QCOMPARE(sheet.editor.workingCopy(), AppSettings::defaultActionAssignments());
        run(sheet.editor.close());
        QCOMPARE(sheet.closed, 1);
        QCOMPARE(_dialogs->shown.size(), 1); // nothing changed: closing does not ask
    }

    void keyboardInputIsAddedOnce()
    {
        Sheet sheet(global());
        // The key has to be set while the dialog is open, because OK takes the pending input.
        // Without this slot the flow would end in the refusal for an empty shortcut.
        connect(&sheet.editor, &ActionAssignmentEditor::addDialogOpened, this,
                [&sheet] { sheet.editor.setPendingKeyboardInput(shiftArrowUp); });
        _dialogs->answers = {ScriptedDialogPort::pressConfirm()};
        run(sheet.editor.addKeyboardInput(PrompterActions::skipUp));
        // Skip Up itself has this key, so there is no other owner to ask about and only the add
        // dialog appears. The list keeps its two inputs, without a duplicate.
        QCOMPARE(_dialogs->shown.size(), 1);
        QCOMPARE(_dialogs->shown.first().title, QStringLiteral("Add Keyboard Input for: Skip Up"));
        QCOMPARE(_dialogs->shown.first().buttons, (QStringList{"Cancel", "OK"}));
        QCOMPARE(titlesOf(sheet.editor.workingCopy().value(PrompterActions::skipUp)),
                 (QStringList{"Shift-Arrow Up", "Next"}));
        QVERIFY(!sheet.editor.changed());
    }

    // An input that starts another action: the user moves it here or keeps it there.
    void inputOfAnotherActionIsMovedOrKept_data()
    {
        // An empty question means that no other action has the input. actionInputs is the target's
        // list after the flow, ownerInputs that of the action that had the input before.
        QTest::addColumn<BaseCommand>("input");
        QTest::addColumn<PrompterActions>("action");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("actionInputs");
        QTest::addColumn<QStringList>("ownerInputs");
        const QString escapeQuestion = QStringLiteral(
            "Escape already starts Stop Prompter. An input starts only one action: move it to Pause, "
            "or keep it where it is?");
        const QStringList pause{"Space", "Left Click / Tap", "Play / Pause"};
        // Escape is the only input of Stop Prompter, so the move leaves that action with an empty
        // list, while Pause gets Escape after its own three.
        QTest::newRow("keyboard, moved")
            << BaseCommand(KeyboardInputCommand(LogicalKeys::escape, false, false, false)) << PrompterActions::togglePause
            << ScriptedDialogPort::pressConfirm() << escapeQuestion << (pause + QStringList{"Escape"}) << QStringList{};
        QTest::newRow("keyboard, kept")
            << BaseCommand(KeyboardInputCommand(LogicalKeys::escape, false, false, false)) << PrompterActions::togglePause
            << ScriptedDialogPort::dismiss() << escapeQuestion << pause << QStringList{"Escape"};
        // The other direction: the tap is taken out of the middle of Pause, whose remaining inputs
        // keep their order, and is appended after Escape.
        QTest::newRow("gesture, moved")
            << BaseCommand(GestureInputCommand(InputGestureTypes::tap)) << PrompterActions::close
            << ScriptedDialogPort::pressConfirm()
            << QStringLiteral("Left Click / Tap already starts Pause. An input starts only one action: "
                              "move it to Stop Prompter, or keep it where it is?")
            << QStringList{"Escape", "Left Click / Tap"} << QStringList{"Space", "Play / Pause"};
        // Dismissing the question counts as Keep, so both lists stay as they were.
        QTest::newRow("media, kept")
            << BaseCommand(MediaInputCommand(MediaEventTypes::eventNext)) << PrompterActions::close
            << ScriptedDialogPort::dismiss()
            << QStringLiteral("Next already starts Skip Up. An input starts only one action: "
                              "move it to Stop Prompter, or keep it where it is?")
            << QStringList{"Escape"} << QStringList{"Shift-Arrow Up", "Next"};
        // Only the add dialog is shown here, so the second answer is never used, and the owner's
        // list is not checked.
        QTest::newRow("free input, no question")
            << BaseCommand(KeyboardInputCommand('p', true, false, false)) << PrompterActions::togglePause
            << ScriptedDialogPort::dismiss() << QString() << (pause + QStringList{"Control-P"}) << QStringList{};
    }
    void inputOfAnotherActionIsMovedOrKept()
    {
        QFETCH(BaseCommand, input);
        QFETCH(PrompterActions, action);
        QFETCH(Answer, answer);
        QFETCH(QString, question);
        QFETCH(QStringList, actionInputs);
        QFETCH(QStringList, ownerInputs);
        Sheet sheet(global());
        // Serves as the baseline twice: for the actions that must not change, and for what
        // changed() should report.
        const ActionAssignments before = sheet.editor.workingCopy();
        // Asked before the add, because after a move the former owner no longer has the input and
        // could not be found this way.
        const QList<PrompterActions> owners = sheet.editor.ownersBesides(action, input);
        QCOMPARE(owners.size(), question.isEmpty() ? 0 : 1);
        QString notice; // under the keyboard dialog's field
        // One slot serves all three dialogs. The notice is copied here because it belongs to the
        // open keyboard dialog, and checked after the flow has ended.
        connect(&sheet.editor, &ActionAssignmentEditor::addDialogOpened, this, [&sheet, &input, &notice] {
            QVERIFY(sheet.editor.pendingKeyboardNotice().isEmpty()); // no key yet
            // The concrete type of the command decides which field is filled in, as the user would
            // do in the matching dialog.
            if (const auto key = input.as<KeyboardInputCommand>()) {
                sheet.editor.setPendingKeyboardInput(*key);
                notice = sheet.editor.pendingKeyboardNotice();
            } else if (const auto gesture = input.as<GestureInputCommand>())
                sheet.editor.setChosenGesture(gesture->gestureType());
            else if (const auto media = input.as<MediaInputCommand>())
                sheet.editor.setChosenMedia(media->mediaEventType());
        });
        // The first answer presses OK in the add dialog; the second goes to the question about
        // moving.
        _dialogs->answers = {ScriptedDialogPort::pressConfirm(), answer};
        switch (ActionAssignmentEditor::inputKind(input)) {
        case ActionAssignmentEditor::InputKind::keyboard:
            run(sheet.editor.addKeyboardInput(action));
            // The keyboard dialog warns as soon as the key is pressed, before OK. The text can be
            // fixed because the rows with an owned key all use Escape.
            QCOMPARE(notice, question.isEmpty() ? QString()
                                                : QStringLiteral("Escape already starts Stop Prompter. A key starts "
                                                                 "only one action: OK asks whether to move it here."));
            break;
        case ActionAssignmentEditor::InputKind::gesture:
            run(sheet.editor.addGestureInput(action));
            break;
        case ActionAssignmentEditor::InputKind::media:
            run(sheet.editor.addMediaInput(action));
            break;
        }
        QCOMPARE(_dialogs->shown.size(), question.isEmpty() ? 1 : 2);
        if (!question.isEmpty()) {
            QCOMPARE(_dialogs->shown.last().text, question);
            // Confirming means Move and dismissing means Keep, which is how the rows choose their
            // answer.
            QCOMPARE(_dialogs->shown.last().buttons, (QStringList{"Keep", "Move"}));
        }
        QCOMPARE(titlesOf(sheet.editor.workingCopy().value(action)), actionInputs);
        if (!owners.isEmpty())
            QCOMPARE(titlesOf(sheet.editor.workingCopy().value(owners.first())), ownerInputs);
        // Every other action is as it was.
        for (const auto &[other, inputs] : before) {
            if (other != action && !owners.contains(other))
                QCOMPARE(sheet.editor.workingCopy().value(other), inputs);
        }
        // changed() has to follow the content and not the fact that a dialog was confirmed: it is
        // false for the kept rows and true for the others.
        QCOMPARE(sheet.editor.changed(), sheet.editor.workingCopy() != before);
    }

    void emptyShortcutIsRefusedAndTheDialogStays()
    {
        Sheet sheet(global());
        // OK is pressed with no key set.
        _dialogs->answers = {ScriptedDialogPort::pressConfirm()};
        run(sheet.editor.addKeyboardInput(PrompterActions::close));
        // The add dialog is recorded once and the refusal second; the add dialog is not shown
        // anew. With no answer left, the flow then ends without adding anything.
        QCOMPARE(_dialogs->shown.size(), 2);
        QCOMPARE(_dialogs->shown.at(1).kind, QStringLiteral("info"));
        QCOMPARE(_dialogs->shown.at(1).text, QStringLiteral("Shortcut cannot be empty"));
        QCOMPARE(sheet.editor.workingCopy(), AppSettings::defaultActionAssignments());
        QVERIFY(!sheet.editor.changed());
    }

    void gestureInputIsAddedUnlessPresent_data()
    {
        QTest::addColumn<InputGestureTypes>("gesture");
        QTest::addColumn<bool>("added");
        QTest::newRow("new gesture") << InputGestureTypes::secondaryTap << true;
        // Tap is both the preselected gesture and one that Pause already has, so this row is a
        // plain OK without choosing.
        QTest::newRow("already there") << InputGestureTypes::tap << false;
    }
    void gestureInputIsAddedUnlessPresent()
    {
        QFETCH(InputGestureTypes, gesture);
        QFETCH(bool, added);
        Sheet sheet(global());
        connect(&sheet.editor, &ActionAssignmentEditor::addDialogOpened, this, [&sheet, gesture] {
            // The dialog starts with tap selected, before the test chooses anything.
            QCOMPARE(sheet.editor.chosenGesture(), InputGestureTypes::tap);
            sheet.editor.setChosenGesture(gesture);
        });
        _dialogs->answers = {ScriptedDialogPort::pressConfirm()};
        run(sheet.editor.addGestureInput(PrompterActions::togglePause));
        QCOMPARE(_dialogs->shown.first().title, QStringLiteral("Add Mouse/Touch Input for: Pause"));
        QCOMPARE(_dialogs->shown.first().buttons, (QStringList{"Cancel", "OK"}));
        // Pause starts with three inputs: a new gesture makes four, a repeated one leaves three.
        QCOMPARE(sheet.editor.workingCopy().value(PrompterActions::togglePause).size(), added ? 4 : 3);
        QCOMPARE(sheet.editor.changed(), added);
    }

    void pressedMediaKeySelectsItselfWhileTheDialogIsOpen()
    {
        Sheet sheet(global());
        QList<MediaEventTypes> shownChoices;
        // Connected before the dialog opens, so the single entry expected below also shows that
        // preselecting Play / Pause is not reported as a change.
        connect(&sheet.editor, &ActionAssignmentEditor::chosenMediaChanged, this,
                [&shownChoices](MediaEventTypes media) { shownChoices.append(media); });
        connect(&sheet.editor, &ActionAssignmentEditor::addDialogOpened, this, [this, &sheet] {
            QCOMPARE(sheet.editor.chosenMedia(), MediaEventTypes::eventPlayPause);
            // Simulates a key press on the device. It has to come while the dialog is open, as the
            // editor listens only then.
            _media->sendMediaEvent(QStringLiteral("eventVolumeDown"));
        });
        // Volume Down scrolls down until moved here.
        _dialogs->answers = {ScriptedDialogPort::pressConfirm(), ScriptedDialogPort::pressConfirm()};
        run(sheet.editor.addMediaInput(PrompterActions::close));
        QCOMPARE(_dialogs->shown.first().title, QStringLiteral("Add Remote Control Input for: Stop Prompter"));
        QCOMPARE(_dialogs->shown.first().buttons, (QStringList{"Cancel", "OK"}));
        QCOMPARE(shownChoices, QList<MediaEventTypes>{MediaEventTypes::eventVolumeDown});
        QCOMPARE(titlesOf(sheet.editor.workingCopy().value(PrompterActions::close)),
                 (QStringList{"Escape", "Volume Down"}));
        // Listening must end with the dialog, or later key presses would still reach the editor.
        QVERIFY(_media->invoked.endsWith(QStringLiteral("stopListening")));
        // Keys after the dialog closed choose nothing.
        _media->sendMediaEvent(QStringLiteral("eventNext"));
        QCOMPARE(shownChoices.size(), 1);
    }

    void mediaDialogCancelledStillStopsListening()
    {
        Sheet sheet(global());
        // Without a queued answer the dialog ends as cancelled.
        run(sheet.editor.addMediaInput(PrompterActions::close));
        // The whole sequence is compared, which works because init cleared the log. The stop must
        // come on this path too, not just after OK.
        QCOMPARE(_media->invoked, (QStringList{"isPermissionGranted", "startListening", "stopListening"}));
        QVERIFY(!sheet.editor.changed());
    }

    void resetThenCloseKeepsTheSavedAssignments()
    {
        ActionAssignments saved;
        // Differs from the defaults on purpose: one action with one input. If the saved
        // assignments were the defaults, the reset would change nothing and close would not ask.
        saved.insert(PrompterActions::togglePause, {GestureInputCommand(InputGestureTypes::tertiaryTap)});
        global().appSettings.actionAssignments = saved;
        global().persistAppSettings();
        // Created after the settings are in place, because the sheet works on a copy of them.
        Sheet sheet(global());
        // One answer for the reset question, one for closing without saving.
        _dialogs->answers = {ScriptedDialogPort::pressConfirm(), ScriptedDialogPort::pressConfirm()};
        run(sheet.editor.reset());
        QCOMPARE(sheet.editor.workingCopy(), AppSettings::defaultActionAssignments());
        // The comparison is with the saved assignments: a working copy equal to the defaults still
        // counts as changed here.
        QVERIFY(sheet.editor.changed());
        run(sheet.editor.close());
        QCOMPARE(_dialogs->shown.size(), 2);
        QCOMPARE(sheet.closed, 1);
        QCOMPARE(global().appSettings.actionAssignments, saved);
        QCOMPARE(storedAssignments(), saved);
    }

    void savePersistsAndSurvivesReReadingTheStore()
    {
        Sheet sheet(global());
        _dialogs->answers = {ScriptedDialogPort::pressConfirm()};
        run(sheet.editor.remove(PrompterActions::close, KeyboardInputCommand(LogicalKeys::escape, false, false, false)));
        // Goes straight into the working copy with no dialog, so the one queued answer is for the
        // removal.
        sheet.editor.addInput(PrompterActions::close, MediaInputCommand(MediaEventTypes::eventNext));
        run(sheet.editor.save());
        QCOMPARE(sheet.closed, 1);
        // The editor is still alive after closing, which only ran the callback, so its working
        // copy can be read.
        const ActionAssignments expected = sheet.editor.workingCopy();
        QCOMPARE(titlesOf(expected.value(PrompterActions::close)), QStringList{"Next"});
        QCOMPARE(global().appSettings.actionAssignments, expected);
        QCOMPARE(storedAssignments(), expected);
        // The message is not shown during save but arrives later through the event loop, which the
        // next check waits for. An event loop run before this line would break it.
        QVERIFY(_dialogs->snackbars.isEmpty());
        QTRY_COMPARE(_dialogs->snackbars.size(), 1);
        QCOMPARE(_dialogs->snackbars.first().message, QStringLiteral("Action Assignment changes have been saved"));
        QCOMPARE(_dialogs->snackbars.first().type, MiscHelperSnackbarTypes::info);
    }

    void exportThenImportGivesTheSameRows()
    {
        const QString path = QDir(_data.path()).filePath(QStringLiteral("exported.json"));
        // Removed first, so that finding the file after the export proves that the export wrote
        // it.
        QFile::remove(path);
        Sheet first(global());
        // These two inputs make the exported assignments differ from the defaults; otherwise the
        // import could do nothing and still pass.
        first.editor.addInput(PrompterActions::nextScript, GestureInputCommand(InputGestureTypes::scrollWheelDown));
        first.editor.addInput(PrompterActions::nextScript, KeyboardInputCommand('n', true, false, false));
        _pickers->pickedLocations = {path};
        // Exports the working copy with its unsaved additions; save is not called in this test.
        run(first.editor.exportToFile());
        QCOMPARE(_pickers->requests.first().kind, QStringLiteral("pickSaveFile"));
        QCOMPARE(_pickers->requests.first().title, QStringLiteral("Save Kestrova Action Assignment"));
        QCOMPARE(_pickers->requests.first().proposedName, QStringLiteral("action-assignment.json"));
        QCOMPARE(_pickers->requests.first().allowedExtensions, QStringList{"json"});
        QVERIFY(QFile::exists(path));

        // Starts from the defaults again, since the first sheet never saved, so both additions can
        // only come from the file.
        Sheet second(global());
        _dialogs->answers = {ScriptedDialogPort::pressConfirm()};
        _pickers->pickedFiles = {{path}};
        run(second.editor.importFromFile());
        QCOMPARE(_pickers->requests.last().title, QStringLiteral("Open Kestrova Action Assignment"));
        QCOMPARE(second.editor.workingCopy(), first.editor.workingCopy());
        // The default input comes first and the two additions follow in the order they were made,
        // so the file keeps the order within an action.
        QCOMPARE(titlesOf(second.editor.rows().last().inputs),
                 (QStringList{"Alt-Arrow Right", "Scroll Wheel Down", "Control-N"}));
        QVERIFY(second.editor.changed());
    }

    void importDropsActionsWithoutATitle()
    {
        // The first and last names are accepted and then dropped, unlike a name such as "jump",
        // which fails the import. "SKIPUP" is matched to skipUp without regard to case.
        const QString path = writeFile(QStringLiteral("parameters.json"), R"({
            "toScriptWithParameter": [{"type": "gestureInput", "gestureType": "tap"}],
            "SKIPUP": [{"type": "mediaInput", "mediaEventType": "eventNext"}],
            "unknown": []})");
        Sheet sheet(global());
        _dialogs->answers = {ScriptedDialogPort::pressConfirm()};
        _pickers->pickedFiles = {{path}};
        run(sheet.editor.importFromFile());
        // Holds skipUp alone: an import replaces the working copy and does not merge into it, so
        // the other default assignments are gone.
        ActionAssignments expected;
        expected.insert(PrompterActions::skipUp, {MediaInputCommand(MediaEventTypes::eventNext)});
        QCOMPARE(sheet.editor.workingCopy(), expected);
    }

    void malformedFileChangesNothingAndSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        // An empty reason is contained in any text, so this row and the next check only the
        // opening words of the message and not its cause.
        QTest::newRow("bad JSON") << QByteArray(R"({"close": [)") << "";
        QTest::newRow("not an object") << QByteArray("[]") << "";
        QTest::newRow("unknown action") << QByteArray(R"({"jump": []})") << "Unsupported prompterAction: jump";
        // Just the one field is left out, and the reason has to name it.
        QTest::newRow("command without alt")
            << QByteArray(R"({"close": [{"type":"keyboardInput","logicalKeyId":32,"control":false,"shift":false}]})")
            << "alt";
        QTest::newRow("unknown command type") << QByteArray(R"({"close": [{"type":"something"}]})")
                                              << "unsupported CommandType";
        // The type is a command, but not one that can serve as an input; the message must name it.
        QTest::newRow("not an input") << QByteArray(R"({"close": [{"type":"clientRequestChangeScript","scriptIndex":1}]})")
                                      << "clientRequestChangeScript";
    }
    void malformedFileChangesNothingAndSaysWhy()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString path = writeFile(QStringLiteral("broken.json"), content);
        Sheet sheet(global());
        // Makes the working copy differ from the defaults, so a failed import that reset it would
        // be noticed as well as one that cleared it.
        sheet.editor.addInput(PrompterActions::toEnd, GestureInputCommand(InputGestureTypes::secondaryTap));
        const ActionAssignments before = sheet.editor.workingCopy();
        _dialogs->answers = {ScriptedDialogPort::pressConfirm()};
        _pickers->pickedFiles = {{path}};
        run(sheet.editor.importFromFile());
        QCOMPARE(sheet.editor.workingCopy(), before);
        QCOMPARE(_dialogs->snackbars.size(), 1);
        const auto &notice = _dialogs->snackbars.first();
        QCOMPARE(notice.type, MiscHelperSnackbarTypes::error);
        QVERIFY2(notice.message.startsWith(QStringLiteral("Cannot import the Action Assignment: ")),
                 qPrintable(notice.message));
        QVERIFY2(notice.message.contains(reason), qPrintable(notice.message));
        // The reason may come from a parser error, but the notice must stay on a single line.
        QVERIFY(!notice.message.contains(u'\n'));
    }

    void importCancelledAtTheQuestionOpensNoPicker()
    {
        Sheet sheet(global());
        // Nothing is queued, so the question is not confirmed. It comes before the file picker,
        // which therefore gets no request.
        run(sheet.editor.importFromFile());
        QVERIFY(_pickers->requests.isEmpty());
        QVERIFY(!sheet.editor.changed());
    }
};

KESTROVA_CORE_TEST_MAIN(TestActionAssignmentEditor)
#include "tst_actionassignmenteditor.moc"

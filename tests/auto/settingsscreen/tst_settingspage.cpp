// The settings screen's widgets: the page reached through its route, the properties form at
// the document level, and the action assignment sheet in its wide and narrow layouts.
#include "kestrovauitest.h"
#include "kestrovaprogramtest.h"

#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/mainwindow.h"
#include "app/navigationport.h"
#include "command/gestureinputcommand.h"
#include "dialogs/widgetdialogport.h"
#include "document/universaldocument.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"
#include "settings/actionassignmentchip.h"
#include "settings/actionassignmentcontent.h"
#include "settings/microphonefield.h"
#include "settings/settingscontent.h"
#include "settings/settingspage.h"
#include "settings/settingspropertyrow.h"
#include "settingsscreen/microphonechoices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>

using namespace kestrova;

// Exercises the settings widgets by clicking them and reading the result from the store, the
// document or the scripted dialogs. Two tests open the page by its route in a real MainWindow
// through showSettings(), while the document-level form and the action assignment sheet are built
// directly. One ScriptedDialogPort serves all tests and is emptied by init(), which also brings
// the settings back to their defaults. Tests that navigate reset the shared NavigationPort before
// their window goes away.
class TestSettingsPage : public QObject
{
    Q_OBJECT

    GlobalController &global() const { return ControllerRegistry::instance().find<GlobalController>(); }

    QTemporaryDir _data;
    ScriptedDialogPort _dialogs;

private Q_SLOTS:
    void initTestCase()
    {
        startHeadlessProgram(_data.path());
        MiscHelper::setDialogPort(&_dialogs);
    }

    void init()
    {
        // Assigned in place: the address registered in initTestCase() stays valid, and only the
        // recorded dialogs and queued answers are dropped.
        _dialogs = ScriptedDialogPort();
        global().appSettings = AppSettings::defaults();
        global().persistAppSettings();
    }

    // The port is a member, so it is unregistered before this object and the port with it are
    // destroyed.
    void cleanupTestCase() { MiscHelper::setDialogPort(nullptr); }

private:
    // Kept out of the slots sections, since QtTest would run a private slot as a test. The cast
    // gives null when another page is current, which callers check before using the result.
    static SettingsPage *showSettings(MainWindow &window)
    {
        window.resize(1000, 700);
        window.show();
        NavigationPort::instance().toNamed(AppRoutes::settings);
        return qobject_cast<SettingsPage *>(window.currentPage());
    }

private Q_SLOTS:

    void routeShowsTheSettingsPageAndItsChangesAreStored()
    {
        MainWindow window(GlobalController::appProfile());
        SettingsPage *page = showSettings(window);
        QVERIFY(page);
        QCOMPARE(page->titleText(), QStringLiteral("Kestrova - Settings"));
        QVERIFY(page->content());
        QCOMPARE(page->content()->sectionTitles(),
                 (QStringList{"EDITOR DISPLAY", "PROMPTER DISPLAY", "PROMPTER CONTROL"}));
        // The application level has nothing to restore to.
        QVERIFY(!page->content()->row(QStringLiteral("prompterFontSize"))->restoreButton());

        QList<QCheckBox *> switches;
        for (QCheckBox *box : page->list()->widget()->findChildren<QCheckBox *>()) {
            if (box->accessibleName() == QLatin1String("Sync Editor's Cursor with Prompter"))
                switches.append(box);
        }
        // The switch is found by its accessible name, and a single match makes sure that first()
        // below is the intended one.
        QCOMPARE(switches.size(), 1);
        // click() emits its signals before it returns, so the store can be read on the next line
        // without waiting.
        switches.first()->click();
        QCOMPARE(storedAppSettings().syncEditorCursorWithPrompter, true);

        // The page is rebuilt after a switch; the form still edits the settings level.
        SettingsPropertyRow *cueMarker = page->content()->row(QStringLiteral("prompterShowCueMarker"));
        // The control comes back as a plain widget. The cast is unchecked and holds because this
        // property is edited with a check box.
        static_cast<QCheckBox *>(cueMarker->control())->click();
        QCOMPARE(storedAppSettings().properties->prompterShowCueMarker().value, true);

        page->actionAssignmentButton()->click();
        QCOMPARE(_dialogs.shown.last().kind, QStringLiteral("bottomSheet"));
        // The scripted port records the request, so the sheet's settings can be checked without a
        // sheet on screen.
        QVERIFY(!_dialogs.shown.last().dismissible);
        NavigationPort::instance().reset();
    }

    void microphoneFieldStoresTheChoiceAndSaysWhenThereIsNone()
    {
        // Set before the page is built, so that the field finds a stored device that is not
        // connected.
        global().appSettings.microphoneDevice = QStringLiteral("alsa_input.unplugged");
        MainWindow window(GlobalController::appProfile());
        SettingsPage *page = showSettings(window);
        QVERIFY(page);
        const QList<MicrophoneField *> fields = page->list()->widget()->findChildren<MicrophoneField *>();
        QCOMPARE(fields.size(), 1);
        MicrophoneField &field = *fields.first();
        QCOMPARE(field.accessibleName(), QStringLiteral("Microphone"));
        // The stored device is not here: it keeps its entry, selected.
        QCOMPARE(field.box()->currentText(), QStringLiteral("alsa_input.unplugged (not connected)"));
        QCOMPARE(field.box()->itemText(0), QStringLiteral("System Default"));
        // This machine's own devices decide whether the field says there is none.
        QCOMPARE(field.note()->isVisibleTo(&field), MicrophoneChoices::connectedDevices().isEmpty());
        // The signal is emitted by hand because QComboBox sends activated() only for a user's
        // choice, not when the index is set from code. Index 0 is the system's default, stored as
        // no device.
        field.box()->activated(0);
        QCOMPARE(storedAppSettings().microphoneDevice, std::nullopt);
        // Given up, the unplugged device leaves the list.
        QCOMPARE(field.box()->findText(QStringLiteral("alsa_input.unplugged (not connected)")), -1);
        NavigationPort::instance().reset();
    }

    void documentLevelFormRestoresTheSettingsValue()
    {
        UniversalDocument document = UniversalDocument::empty(global().appSettings.properties);
        QStringList changes;
        // The content has no parent and is never shown; click() works on it all the same.
        SettingsContent content(document.properties(), {}, [&changes](const QString &key) { changes.append(key); },
                                {});
        SettingsPropertyRow *row = content.row(QStringLiteral("keyPrompterShowSpeedIndicator"));
        QCOMPARE(row->restoreButton()->text(), QStringLiteral("Value from the Settings Default"));
        QVERIFY(!row->restoreButton()->isEnabled());
        // The inherited value is true, so one click stores false on the document level and enables
        // the button.
        static_cast<QCheckBox *>(row->control())->click();
        QCOMPARE(row->restoreButton()->text(), QStringLiteral("Restore to the Settings Default"));
        QVERIFY(row->restoreButton()->isEnabled());
        QCOMPARE(document.properties()->prompterShowSpeedIndicator().value, false);
        row->restoreButton()->click();
        QCOMPARE(document.properties()->prompterShowSpeedIndicator().value, true);
        // The same row pointer is used throughout: restoring refreshes the existing check box and
        // does not replace the row.
        QVERIFY(static_cast<QCheckBox *>(row->control())->isChecked());
        QVERIFY(!row->restoreButton()->isEnabled());
        // One change for the click and one for the restore; updating the check box while restoring
        // adds no third.
        QCOMPARE(changes.size(), 2);
        document.close();
    }

    void actionAssignmentSheetLayouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("wide") << 1000 << true;
        QTest::newRow("narrow") << 600 << false;
    }
    void actionAssignmentSheetLayouts()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QWidget window;
        window.resize(width, 700);
        int closed = 0;
        auto *content = new ActionAssignmentContent(global(), [&closed](const DialogResult &) { ++closed; }, &window);
        // The sheet gets 904 or 504 pixels, clearly on either side of the point where the layout
        // changes.
        content->resize(width - 96, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(content->isWideLayout(), wide);
        // The menu button exists only in the narrow layout. "Reset to default values" has a button
        // of its own only in the wide one, while Save is there in both.
        QCOMPARE(content->menuButton() != nullptr, !wide);
        QStringList tips;
        for (QToolButton *button : content->findChildren<QToolButton *>()) {
            if (!button->toolTip().isEmpty())
                tips.append(button->toolTip());
        }
        QCOMPARE(tips.contains(QStringLiteral("Reset to default values")), wide);
        QVERIFY(tips.contains(QStringLiteral("Save")));
        QVERIFY(!content->saveButton()->isEnabled());

        // The count holds for both data rows because init() restores the default assignments,
        // undoing what the first row saved.
        QCOMPARE(content->rowsWidget()->findChildren<ActionAssignmentChip *>().size(), 22);
        content->editor().addInput(PrompterActions::toEnd, GestureInputCommand(InputGestureTypes::tertiaryTap));
        // Polled, because the rows may be rebuilt only once events are processed.
        QTRY_COMPARE(content->rowsWidget()->findChildren<ActionAssignmentChip *>().size(), 23);
        QVERIFY(content->saveButton()->isEnabled());
        QStringList titles;
        for (ActionAssignmentChip *chip : content->rowsWidget()->findChildren<ActionAssignmentChip *>())
            titles.append(chip->title());
        QVERIFY(titles.contains(QStringLiteral("Middle Click")));

        // Saving asks for confirmation, so the answer is queued before the click. The sheet must
        // then close exactly once.
        _dialogs.answers = {ScriptedDialogPort::pressConfirm()};
        content->saveButton()->click();
        QCOMPARE(closed, 1);
        QCOMPARE(storedAppSettings().actionAssignments, content->editor().workingCopy());
    }
};

KESTROVA_UI_TEST_MAIN(TestSettingsPage)
#include "tst_settingspage.moc"

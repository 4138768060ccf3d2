// The properties form's logic at the settings, document and script levels, and the settings
// screen's changes, each read back from a fresh read of the settings store.
#include "kestrovatest.h"
#include "kestrovaprogramtest.h"

#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "document/universaldocument.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"
#include "settingsscreen/settingscontroller.h"
#include "settingsscreen/settingsform.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

using namespace kestrova;

namespace {

using C = SettingsForm::Control;

// Drives SettingsForm directly, without widgets, over Properties levels that inherit from one
// another. Most tests find a row by its key with rowOf(), change it through choose(),
// setSliderValue() or setValue(), then read back the value and its label. Dialogs are answered by
// a ScriptedDialogPort, which also records what was shown, so an answer has to be queued before
// the call that asks for it. init() puts default settings in memory and in the store before each
// test, and the SettingsController tests build on that when they check what was written.
QStringList sectionTitles(const QList<SettingsForm::Section> &sections)
{
    QStringList titles;
    for (const auto &section : sections)
        titles.append(section.titleKey + (section.disabledNoteKey ? u':' + *section.disabledNoteKey : QString()));
    return titles;
}

// Searches only the sections the form shows at the moment and returns a copy of the row. A key
// that is not found gives a default-constructed Row instead of failing here, so a misspelt key
// shows up in the caller's later checks.
SettingsForm::Row rowOf(const SettingsForm &form, const QString &key)
{
    for (const auto &section : form.sections()) {
        for (const auto &row : section.rows) {
            if (row.key == key)
                return row;
        }
    }
    return {};
}

} // namespace

class TestSettingsForm : public QObject
{
    Q_OBJECT

    GlobalController &global() const { return ControllerRegistry::instance().find<GlobalController>(); }

    // Holds the program's data for the whole run; the directory is removed with the test object.
    QTemporaryDir _data;
    // Owned by this class: created in init() and deleted in cleanup().
    ScriptedDialogPort *_dialogs = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        startHeadlessProgram(_data.path());
    }

    void init()
    {
        // QtTest calls init() before every test function and every data row, so each starts with
        // empty answers, shown dialogs and snackbars. customValues() relies on that when it looks
        // at shown.first().
        _dialogs = new ScriptedDialogPort;
        MiscHelper::setDialogPort(_dialogs);
        // Memory and store are both reset. Without the second step, values saved by an earlier
        // test would still be in the store.
        global().appSettings = AppSettings::defaults();
        global().persistAppSettings();
    }

    void cleanup()
    {
        // The port is unregistered before it is deleted, so MiscHelper is not left with a dangling
        // pointer.
        MiscHelper::setDialogPort(nullptr);
        delete _dialogs;
    }

    void documentLevelRestoresToTheSettingsValue()
    {
        // The document's level has the settings level as its parent, so a property not set in the
        // document is read from there.
        UniversalDocument document = UniversalDocument::empty(global().appSettings.properties);
        const QString key = QStringLiteral("prompterFontSize");
        QStringList changes;
        SettingsForm form(document.properties(), {}, [&changes](const QString &changed) { changes.append(changed); });
        QCOMPARE(form.headerTitle(), QStringLiteral("Document Properties"));
        // A disabled button with the text "Value from" means the value is inherited and there is
        // nothing to restore.
        auto button = form.restoreButton(key);
        QCOMPARE(button->text, QStringLiteral("Value from the Settings Default"));
        QVERIFY(!button->enabled);

        // Choices travel as text: "72" is stored as the double 72.0 on the document level, while
        // the settings level keeps its 64.
        run(form.choose(rowOf(form, key), QStringLiteral("72")));
        button = form.restoreButton(key);
        QCOMPARE(button->text, QStringLiteral("Restore to the Settings Default"));
        QVERIFY(button->enabled);
        QCOMPARE(std::get<double>(form.value(key)), 72.0);
        QCOMPARE(global().appSettings.properties->prompterFontSize().value, 64.0);

        form.restore(key);
        QCOMPARE(std::get<double>(form.value(key)), 64.0);
        // The source shows that restoring removed the document's own value. Had 64 merely been
        // copied into the document, the source would not be the settings level.
        QCOMPARE(document.properties()->prompterFontSize().source, Properties::levelSettings);
        QVERIFY(!form.restoreButton(key)->enabled);
        // One report comes from choose() and one from restore(), both with the same key.
        QCOMPARE(changes, (QStringList{key, key}));
        document.close();
    }

    void scriptLevelNamesItsScriptAndTheDocument()
    {
        // Three levels in a chain: script, document, settings. The script's button names its
        // direct parent, the document, even though the document sets nothing itself and the value
        // comes from the settings.
        auto documentLevel = std::make_shared<Properties>(Properties::levelDocument, global().appSettings.properties);
        auto scriptLevel = std::make_shared<Properties>(Properties::levelScript, documentLevel);
        SettingsForm form(scriptLevel, {QStringLiteral("Intro"), false, false, false}, {});
        QCOMPARE(form.headerTitle(), QStringLiteral("Script: Intro Properties"));
        QCOMPARE(form.restoreButton(QStringLiteral("editorFontName"))->text,
                 QStringLiteral("Value from the Document Default"));
        SettingsForm unnamed(scriptLevel, {}, {});
        // Without a name its place in the title stays empty, which leaves two spaces in a row.
        QCOMPARE(unnamed.headerTitle(), QStringLiteral("Script:  Properties"));
    }

    void settingsLevelHasNoHeaderNorRestoreButtons()
    {
        SettingsForm form(global().appSettings.properties, {}, {});
        QCOMPARE(form.headerTitle(), std::nullopt);
        // The settings level has no parent to restore from, so the button is absent for every key,
        // not just disabled.
        for (const QString &key : Properties::keys())
            QVERIFY(!form.restoreButton(key));
        // sectionTitles() adds a colon and the note's key to a disabled section. The plain titles
        // here therefore also prove that no section is disabled.
        QCOMPARE(sectionTitles(form.sections()),
                 (QStringList{"dialogSettingsContentHeaderEditorDisplay", "dialogSettingsContentHeaderPrompterDisplay",
                              "dialogSettingsContentHeaderPrompterControl"}));
        int rows = 0;
        for (const auto &section : form.sections())
            rows += int(section.rows.size());
        // A property that is counted in propertyCount but has no row in the form makes this sum
        // fall short.
        QCOMPARE(rows, Properties::propertyCount);
    }

    void customValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored"); // -1: refused
        QTest::addColumn<QString>("label");
        QTest::newRow("size 13.5") << "prompterFontSize" << "13.5" << 13.5 << "13.5";
        QTest::newRow("size 128") << "editorFontSize" << "128" << 128.0 << "128";
        // For a refused entry the label is that of the value kept, here the default 64.
        QTest::newRow("size 0.5") << "prompterFontSize" << "0.5" << -1.0 << "64";
        QTest::newRow("size 200") << "prompterFontSize" << "200" << -1.0 << "64";
        QTest::newRow("size not a number") << "prompterFontSize" << "abc" << -1.0 << "64";
        // Digits after the second decimal are dropped, not rounded: 20.257 is stored as 20.25, not
        // 20.26. The label has one decimal and reads 20.3, so it can differ from the stored value.
        QTest::newRow("size cut at two decimals") << "prompterFontSize" << "20.257" << 20.25 << "20.3";
        // Zero is the lowest height accepted and has a label in words, whereas a size must be at
        // least 1.
        QTest::newRow("height 0") << "prompterFontHeight" << "0" << 0.0 << "No Change";
        QTest::newRow("height 8") << "prompterFontHeight" << "8" << 8.0 << "8";
        QTest::newRow("height 8.5") << "prompterFontHeight" << "8.5" << -1.0 << "No Change";
    }
    void customValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, label);
        auto level = Properties::settingsDefaults();
        SettingsForm form(level, {}, {});
        // Taken before the dialog, since a refused entry must leave exactly this value.
        const double before = std::get<double>(form.value(key));
        const SettingsForm::Row row = rowOf(form, key);
        QCOMPARE(form.choices(row.control).last().value, SettingsForm::customChoice);
        // Queued before choose(), which asks for the input while it runs.
        _dialogs->answers = {ScriptedDialogPort::answer(typed)};
        run(form.choose(row, SettingsForm::customChoice));
        QCOMPARE(_dialogs->shown.first().kind, QStringLiteral("input"));
        QCOMPARE(_dialogs->shown.first().title, key == QLatin1String("prompterFontHeight")
                                                    ? QStringLiteral("Input Custom Font Height")
                                                    : QStringLiteral("Input Custom Font Size"));
        // The input starts from the current value as text, for example "64" for the prompter's
        // font size.
        QCOMPARE(_dialogs->shown.first().text, SettingsForm::valueText(before));
        // A negative number can mark refusal because no accepted value is negative: sizes start at
        // 1 and heights at 0. Refusal keeps the old value and shows one error, whose wording
        // depends on the property.
        if (stored < 0) {
            QCOMPARE(std::get<double>(form.value(key)), before);
            QCOMPARE(_dialogs->snackbars.size(), 1);
            QCOMPARE(_dialogs->snackbars.first().type, MiscHelperSnackbarTypes::error);
            QCOMPARE(_dialogs->snackbars.first().message, key == QLatin1String("prompterFontHeight")
                                                              ? QStringLiteral("Custom Font Height must be between 0 and 8")
                                                              : QStringLiteral("Custom Font Size must be between 1 and 128"));
        } else {
            QCOMPARE(std::get<double>(form.value(key)), stored);
            QVERIFY(_dialogs->snackbars.isEmpty());
        }
        // The row describes the property and does not hold its value, so the row fetched before
        // the change still gives the current label.
        QCOMPARE(form.choiceLabel(row), label);
    }

    void dropDownsShowTheMatchingItem()
    {
        auto level = Properties::settingsDefaults();
        SettingsForm form(level, {}, {});
        // Some keys carry a "key" prefix that the accessors lack: this one belongs to
        // prompterProgressIndicatorType().
        const auto type = rowOf(form, QStringLiteral("keyPrompterProgressIndicatorType"));
        QCOMPARE(form.choiceLabel(type), QStringLiteral("Percentage"));
        // The stored value and its label differ: "remainingTime" is kept, "Remaining Time" is
        // shown.
        run(form.choose(type, QStringLiteral("remainingTime")));
        QCOMPARE(level->prompterProgressIndicatorType().value, QStringLiteral("remainingTime"));
        QCOMPARE(form.choiceLabel(type), QStringLiteral("Remaining Time"));
        const auto image = rowOf(form, QStringLiteral("keyPrompterCueMarkerImage"));
        QCOMPARE(form.choices(image.control).size(), 6);
        run(form.choose(image, QStringLiteral("Chevron Right")));
        QCOMPARE(level->prompterCueMarkerImage().value, QStringLiteral("Chevron Right"));
        const auto font = rowOf(form, QStringLiteral("editorFontName"));
        QCOMPARE(form.choices(font.control).size(), 12);
        // The first font listed is not the default one, so the Roboto label below must come from
        // matching the value, not from taking the first item.
        QCOMPARE(form.choices(font.control).first().label, QStringLiteral("Lato"));
        QCOMPARE(form.choiceLabel(font), QStringLiteral("Roboto"));
    }

    void slidersLabelAndStoreTheirValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("position");
        QTest::addColumn<QString>("label");
        // The speed is stored as an index from 0 to 9 but shown counting from 1, so position 9
        // reads "10".
        QTest::newRow("speed left end") << "prompterInitialSpeedIndex" << 0.0 << "1";
        QTest::newRow("speed right end") << "prompterInitialSpeedIndex" << 9.0 << "10";
        QTest::newRow("cue top") << "keyPrompterCueMarkerVerticalPosition" << 0.0 << "0 (Top)";
        // Only the two ends and the middle get a word after the number; 30 stays a bare number.
        QTest::newRow("cue middle") << "keyPrompterCueMarkerVerticalPosition" << 50.0 << "50 (Middle)";
        QTest::newRow("cue bottom") << "keyPrompterCueMarkerVerticalPosition" << 100.0 << "100 (Bottom)";
        QTest::newRow("cue elsewhere") << "keyPrompterCueMarkerVerticalPosition" << 30.0 << "30";
        QTest::newRow("opacity") << "keyPrompterIndicatorOpacity" << 4.0 << "4";
        QTest::newRow("cue size") << "keyPrompterCueMarkerSize" << 112.0 << "112";
    }
    void slidersLabelAndStoreTheirValues()
    {
        QFETCH(QString, key);
        QFETCH(double, position);
        QFETCH(QString, label);
        auto level = Properties::settingsDefaults();
        SettingsForm form(level, {}, {});
        const auto row = rowOf(form, key);
        form.setSliderValue(row, position);
        // The label is worked out from the control and the position alone, without a form, so it
        // can be had for a position that is not stored.
        QCOMPARE(SettingsForm::sliderLabel(row.control, position), label);
        const PropertyValue value = form.value(key);
        // PropertyValue holds an int for some sliders and a double for others, and both are
        // accepted here. Any other type would make std::get<double> throw.
        if (const int *whole = std::get_if<int>(&value))
            QCOMPARE(*whole, int(position));
        else
            QCOMPARE(std::get<double>(value), position);
    }

    void customTextKeepsItsLeadingNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // The third decimal is cut off, so 12.345 gives 12.34.
        QTest::newRow("two decimals") << "12.345" << "12.34";
        // Reading stops at the first character that cannot belong to the number. Later digits are
        // not joined on: "1a2" gives "1", not "12".
        QTest::newRow("letters") << "1a2" << "1";
        QTest::newRow("point first") << ".5" << ".5";
        QTest::newRow("nothing") << "x" << "";
    }
    void customTextKeepsItsLeadingNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(SettingsForm::filterCustomText(typed), kept);
    }

    void remoteEditionHidesAndDisablesSections_data()
    {
        QTest::addColumn<bool>("display");
        QTest::addColumn<bool>("control");
        QTest::addColumn<QStringList>("sections");
        const QString display = QStringLiteral("dialogSettingsContentHeaderPrompterDisplay");
        const QString control = QStringLiteral("dialogSettingsContentHeaderPrompterControl");
        // A switch that is off does not remove its section: the section stays listed with a note.
        // The editor's section is missing from every row of this table.
        QTest::newRow("both off") << false << false
                                  << QStringList{display + ":disabledOverridePrompterDisplayText",
                                                 control + ":disabledOverridePrompterControlText"};
        QTest::newRow("display on") << true << false
                                    << QStringList{display, control + ":disabledOverridePrompterControlText"};
        QTest::newRow("both on") << true << true << QStringList{display, control};
    }
    void remoteEditionHidesAndDisablesSections()
    {
        QFETCH(bool, display);
        QFETCH(bool, control);
        QFETCH(QStringList, sections);
        // The switches are set on a local copy of the defaults, and formOptions() turns them,
        // together with the profile mode, into the form's options.
        AppSettings settings = AppSettings::defaults(ProfileModes::remote);
        settings.overridePrompterDisplay = display;
        settings.overridePrompterControl = control;
        SettingsForm form(settings.properties, SettingsController::formOptions(ProfileModes::remote, settings), {});
        QCOMPARE(sectionTitles(form.sections()), sections);
        // The main edition shows everything whatever the switches say.
        SettingsForm main(settings.properties, SettingsController::formOptions(ProfileModes::main, settings), {});
        QCOMPARE(main.sections().size(), 3);
        QCOMPARE(SettingsController::switchRows(ProfileModes::remote).size(), 4);
        QCOMPARE(SettingsController::switchRows(ProfileModes::main).size(), 2);
    }

    void screenChangesSurviveARestart()
    {
        SettingsController controller(global());
        // The form edits the same Properties object that the global settings hold. The callback
        // then passes each changed key to the controller.
        SettingsForm form(global().appSettings.properties, {},
                          [&controller](const QString &key) { controller.propertyChanged(key); });
        run(form.choose(rowOf(form, QStringLiteral("prompterFontName")), QStringLiteral("Lora")));
        form.setSliderValue(rowOf(form, QStringLiteral("prompterInitialSpeedIndex")), 9);
        form.setValue(QStringLiteral("keyPrompterCueMarkerColor"), QColor(0xFF2196F3));
        form.setValue(QStringLiteral("prompterHorizontalMargin"), MarginPair{10.0, 85.0});
        // A pointer to member picks the switch, so one setter can serve different bool settings.
        controller.setSwitch(&AppSettings::syncEditorCursorWithPrompter, true);
        controller.setFullScreenMode(FullScreenMode::sixteenByNine);
        controller.setThemeName(AppThemeName::green);
        controller.setThemeMode(ThemeMode::dark);

        const AppSettings stored = storedAppSettings();
        QCOMPARE(stored.properties->prompterFontName().value, QStringLiteral("Lora"));
        QCOMPARE(stored.properties->prompterInitialSpeedIndex().value, 9);
        QCOMPARE(stored.properties->prompterCueMarkerColor().value, QColor(0xFF2196F3));
        QCOMPARE(stored.properties->prompterHorizontalMargin().value, (MarginPair{10.0, 85.0}));
        QCOMPARE(stored.syncEditorCursorWithPrompter, true);
        QCOMPARE(stored.fullScreenMode, FullScreenMode::sixteenByNine);
        QCOMPARE(stored.themeName, AppThemeName::green);
        QCOMPARE(stored.themeMode, ThemeMode::dark);
        // Asks the running controller instead of the store: dark mode has to take effect at once
        // as well as being saved.
        QVERIFY(global().isDarkMode());
        QVERIFY(_dialogs->snackbars.isEmpty());
    }

    void unexpectedFullScreenModeFails()
    {
        SettingsController controller(global());
        bool failed = false;
        try {
            // The cast makes a value the setter does not accept. It has to throw before assigning,
            // because the last check expects the mode still to be the default.
            controller.setFullScreenMode(FullScreenMode(7));
        } catch (const std::runtime_error &error) {
            failed = QString::fromUtf8(error.what()) == QStringLiteral("Unexpected fullScreenMode: 7");
        }
        // The flag stays false both when nothing is thrown and when the message differs, so either
        // case fails the test.
        QVERIFY(failed);
        QCOMPARE(global().appSettings.fullScreenMode, FullScreenMode::no);
    }
};

KESTROVA_CORE_TEST_MAIN(TestSettingsForm)
#include "tst_settingsform.moc"

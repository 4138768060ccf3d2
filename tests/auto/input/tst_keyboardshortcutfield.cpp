/*
 * Sends key presses to a real shortcut field and checks what it shows, what it has captured, which
 * error it gives and how often it calls back. A small wrapper builds the field, gives its line
 * edit the focus and records each callback, so tests can tell a refused key from an accepted one.
 * The on-screen keyboard mode is tested with typed characters instead of key combinations. The
 * question about the keyboard type goes to a scripted dialog port, registered for the whole run,
 * which answers in place of a user and keeps what was shown.
 */
#include "kestrovauitest.h"

#include "command/logicalkeys.h"
#include "i18n/apptranslations.h"
#include "input/keyboardshortcutfield.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"

#include <QAction>
#include <QCoro/QCoroTask>
#include <QLineEdit>

using namespace kestrova;

using Key = std::optional<KeyboardInputCommand>;

// QtTest stores column values in QVariant, so both types must be declared before addColumn() and
// QFETCH can use them.
Q_DECLARE_METATYPE(ScriptedDialogPort::Answer)
Q_DECLARE_METATYPE(std::optional<bool>)

class TestKeyboardShortcutField : public QObject
{
    Q_OBJECT

    struct Field
    {
        // One entry per callback, with an empty optional when the capture was cleared. It stands
        // before the field so that it is built first and destroyed last, as the callback writes to
        // it.
        QList<Key> changes;
        KeyboardShortcutField field;

        // The callback holds this object's address, so a Field has to stay where it was built.
        explicit Field(KeyboardShortcutField::Options options)
            : field(std::move(options), [this](const Key &key) { changes.append(key); })
        {
            field.show();
            field.activateWindow();
            // Focus goes to the inner line edit, which is the widget that the tests send their
            // keys to.
            field.shortcutController()->setFocus();
        }
        QLineEdit *edit() const { return field.shortcutController(); }
    };

    static KeyboardShortcutField::Options options(bool allowNavigationKeys = false, QList<KeyboardInputCommand> existing = {})
    {
        KeyboardShortcutField::Options options;
        options.label = QStringLiteral("Shortcut");
        options.helper = QStringLiteral("Press a key");
        options.allowNavigationKeys = allowNavigationKeys;
        options.existingShortcuts = std::move(existing);
        return options;
    }

    // Registered by address in initTestCase(), so tests replace its contents and never the object.
    ScriptedDialogPort _dialogs;

private Q_SLOTS:
    void initTestCase()
    {
        // Expected labels and errors are English texts, so the locale must not depend on the
        // machine.
        AppTranslations::setCurrentLocale(QStringLiteral("en"), QStringLiteral("US"));
        MiscHelper::setDialogPort(&_dialogs);
    }
    // Unregisters the port while it still exists; the test object that owns it is destroyed later.
    void cleanupTestCase() { MiscHelper::setDialogPort(nullptr); }

    // Key presses through the real field; QTest presses each modifier key before the key.
    void capturesOrRefuses_data()
    {
        // An empty "shown" means that nothing may be captured. An empty "error" beside it means
        // the key was passed over without a message, as with Tab and Escape.
        QTest::addColumn<bool>("allowNavigationKeys");
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("error");
        QTest::newRow("Shift, then Arrow Up, navigation keys allowed")
            << true << int(Qt::Key_Up) << int(Qt::ShiftModifier) << "Shift-Arrow Up" << "";
        QTest::newRow("Shift, then Arrow Up, navigation keys reserved")
            << false << int(Qt::Key_Up) << int(Qt::ShiftModifier) << ""
            << "The entered shortcut key: Shift-Arrow Up is reserved";
        // Tab moves the focus on and Escape reaches the dialog; the record button records them.
        QTest::newRow("Tab moves on") << true << int(Qt::Key_Tab) << int(Qt::NoModifier) << "" << "";
        QTest::newRow("Escape reaches the dialog") << false << int(Qt::Key_Escape) << int(Qt::NoModifier) << "" << "";
        QTest::newRow("Space allowed") << true << int(Qt::Key_Space) << int(Qt::NoModifier) << "Space" << "";
        // With Shift held, Qt reports the character's key, Key_Exclam, while the field must name
        // the key that was pressed, 1.
        QTest::newRow("Shift+1 is the 1 key") << false << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << "Shift-1" << "";
        QTest::newRow("Control-Alt-F5") << false << int(Qt::Key_F5) << int(Qt::ControlModifier | Qt::AltModifier)
                                        << "Control-Alt-F5" << "";
    }
    void capturesOrRefuses()
    {
        QFETCH(bool, allowNavigationKeys);
        QFETCH(int, qtKey);
        QFETCH(int, modifiers);
        QFETCH(QString, shown);
        QFETCH(QString, error);
        Field f(options(allowNavigationKeys));
        QTest::keyClick(f.edit(), Qt::Key(qtKey), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.edit()->text(), shown);
        QCOMPARE(f.field.errorText(), error);
        // Modifier presses must not count as changes: Control-Alt-F5 sends three key presses but
        // allows one callback.
        QCOMPARE(f.changes.size(), shown.isEmpty() ? 0 : 1);
        QCOMPARE(f.field.captured().has_value(), !shown.isEmpty());
        if (!shown.isEmpty())
            QCOMPARE(f.changes.first()->getKeyLabel(), shown);
    }

    void anExistingShortcutKeepsThePreviousCapture()
    {
        // The first flag is Control, so this reserves Control-B. F5 is captured first, then
        // Control-B is refused: text, capture and the change count all stay at F5. Alt-B passes
        // later because its modifiers differ.
        Field f(options(false, {KeyboardInputCommand('b', true, false, false)}));
        QTest::keyClick(f.edit(), Qt::Key_F5);
        QTest::keyClick(f.edit(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(f.field.errorText(), QStringLiteral("Bookmark with shortcut: 'Control-B' is already exist"));
        QCOMPARE(f.edit()->text(), QStringLiteral("F5"));
        QCOMPARE(BaseCommand(*f.field.captured()), BaseCommand(KeyboardInputCommand(LogicalKeys::f5, false, false, false)));
        QCOMPARE(f.changes.size(), 1);
        // The next accepted key clears the error.
        QTest::keyClick(f.edit(), Qt::Key_B, Qt::AltModifier);
        QCOMPARE(f.field.errorText(), QString());
        QCOMPARE(f.edit()->text(), QStringLiteral("Alt-B"));
        QCOMPARE(f.changes.size(), 2);
    }

    void theClearButtonForgetsTheCapture()
    {
        Field f(options());
        QTest::keyClick(f.edit(), Qt::Key_PageDown);
        QCOMPARE(f.edit()->text(), QStringLiteral("Page Down"));
        // The action is found by its object name, so renaming it in the field breaks this test.
        auto *clear = f.edit()->findChild<QAction *>(QStringLiteral("clearShortcut"));
        QVERIFY(clear);
        clear->trigger();
        QCOMPARE(f.edit()->text(), QString());
        QVERIFY(!f.field.captured());
        // One change for capturing Page Down and one for clearing it; the last carries no key.
        QCOMPARE(f.changes.size(), 2);
        QVERIFY(!f.changes.last());
    }

    void onScreenKeyboard_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<std::int64_t>("captured"); // -1: nothing
        QTest::newRow("a is the A key") << "a" << "A" << std::int64_t('a');
        // Each accepted character replaces the one before, so after "ab" only B remains.
        QTest::newRow("a then b: the B key") << "ab" << "B" << std::int64_t('b');
        // The sharp s becomes "SS" in upper case, two characters, so it can't stand for a single
        // key.
        QTest::newRow("no key is labelled SS") << QStringLiteral("\u00df") << "" << std::int64_t(-1);
        QTest::newRow("space is reserved") << " " << "" << std::int64_t(-1);
    }
    void onScreenKeyboard()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(std::int64_t, captured);
        KeyboardShortcutField::Options on = options();
        on.useOnScreenKeyboard = true;
        Field f(on);
        // Text from an on-screen keyboard arrives as input to the line edit, which a read-only
        // edit would reject.
        QVERIFY(!f.edit()->isReadOnly());
        QTest::keyClicks(f.edit(), typed);
        QCOMPARE(f.edit()->text(), shown);
        if (captured < 0) {
            QVERIFY(!f.field.captured());
        } else {
            QVERIFY(f.field.captured());
            // Typed letters carry no modifiers, so "a" must equal the plain key 'a' although the
            // field shows "A".
            QCOMPARE(BaseCommand(*f.field.captured()), BaseCommand(KeyboardInputCommand(captured, false, false, false)));
        }
    }

    void keyboardTypeDialog_data()
    {
        QTest::addColumn<ScriptedDialogPort::Answer>("answer");
        QTest::addColumn<std::optional<bool>>("expected");
        // Three outcomes need an optional: the extra action gives true, confirming gives false,
        // and dismissing gives no value, which callers must not read as "attached".
        QTest::newRow("on-screen") << ScriptedDialogPort::pressAction(0) << std::optional<bool>(true);
        QTest::newRow("attached") << ScriptedDialogPort::pressConfirm() << std::optional<bool>(false);
        QTest::newRow("cancel or outside") << ScriptedDialogPort::dismiss() << std::optional<bool>();
    }
    void keyboardTypeDialog()
    {
        QFETCH(ScriptedDialogPort::Answer, answer);
        QFETCH(std::optional<bool>, expected);
        // Assigning a fresh port drops the dialogs recorded by the previous row, so the count of
        // one below holds for each row. The registered address stays the same.
        _dialogs = ScriptedDialogPort();
        _dialogs.answers = {answer};
        // waitFor() runs an event loop until the coroutine ends, so the answer must be scripted
        // beforehand.
        QCOMPARE(QCoro::waitFor(KeyboardShortcutField::shouldUseSoftKeyboard()), expected);
        QCOMPARE(_dialogs.shown.size(), 1);
        QCOMPARE(_dialogs.shown.first().title, std::optional<QString>(QStringLiteral("Choose Keyboard Type")));
        QCOMPARE(_dialogs.shown.first().text,
                 QStringLiteral("You can use an attached keyboard to your device to perform more complex shortcuts"));
        QCOMPARE(_dialogs.shown.first().buttons,
                 QStringList({QStringLiteral("Use On-Screen Keyboard"), QStringLiteral("Cancel"), QStringLiteral("Use Attached Keyboard")}));
    }
};

KESTROVA_UI_TEST_MAIN(TestKeyboardShortcutField)
#include "tst_keyboardshortcutfield.moc"

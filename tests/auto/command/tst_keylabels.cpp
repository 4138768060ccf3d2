/*
 * Checks how a key press is turned into a stored command and how that command is written as text.
 * LogicalKeys converts between Qt key codes, 64-bit ids and labels, and KeyboardInputCommand
 * combines an id with Control, Shift and Alt flags. The tests go from the parts to the whole:
 * first labels and id lookups by themselves, then complete QKeyEvents passed through
 * fromKeyEvent(), with or without an XKB layout to say which key was pressed. Most cases are table
 * rows, where a _data slot fills the columns and the slot of the same name runs once per row.
 */
#include "kestrovatest.h"

#include "command/keyboardinputcommand.h"
#include "command/logicalkeys.h"
#include "input/xkbkeyboardlayout.h"

#include <QKeyEvent>

#include <memory>

using namespace kestrova;

class TestKeyLabels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void labelsCombinations_data()
    {
        // The column type has to match the streamed values exactly, which is why character ids
        // below are cast to std::int64_t instead of being passed as char.
        QTest::addColumn<std::int64_t>("key");
        QTest::addColumn<bool>("control");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<QString>("label");
        QTest::newRow("Shift-Arrow Up") << LogicalKeys::arrowUp << false << true << false << "Shift-Arrow Up";
        // A letter's id is its lower-case character code, while the label shows it in upper case:
        // 'a' (97) becomes "A". The modifiers are written in front in the order Control, Shift,
        // Alt.
        QTest::newRow("Control-Shift-A") << std::int64_t('a') << true << true << false << "Control-Shift-A";
        QTest::newRow("Space") << LogicalKeys::space << false << false << false << "Space";
        QTest::newRow("Escape") << LogicalKeys::escape << false << false << false << "Escape";
        QTest::newRow("Control-Alt-Arrow Down") << LogicalKeys::arrowDown << true << false << true << "Control-Alt-Arrow Down";
        QTest::newRow("Shift-Alt-F5") << LogicalKeys::f5 << false << true << true << "Shift-Alt-F5";
        QTest::newRow("digit") << std::int64_t('7') << false << false << false << "7";
        // Upper-casing is not limited to ASCII: 0xE4 is ä and must be shown as Ä.
        QTest::newRow("non-ASCII letter") << std::int64_t(0xE4) << false << false << false << "Ä";
        // An id without a label contributes an empty string, so only the modifier prefix with its
        // hyphen is left. Without modifiers, as in the next row, the whole label is empty.
        QTest::newRow("unknown id") << std::int64_t(0x1FFFFFFFF) << true << false << false << "Control-";
        QTest::newRow("negative id") << std::int64_t(-5) << false << false << false << "";
    }
    void labelsCombinations()
    {
        QFETCH(std::int64_t, key);
        QFETCH(bool, control);
        QFETCH(bool, shift);
        QFETCH(bool, alt);
        QFETCH(QString, label);
        QCOMPARE(KeyboardInputCommand(key, control, shift, alt).getKeyLabel(), label);
    }

    // Only a string of exactly one space is replaced. Two spaces and a label that is already
    // readable come back unchanged.
    void fixTableHasOnlySpace()
    {
        QCOMPARE(KeyboardInputCommand::fixKeyLabel(QStringLiteral(" ")), QStringLiteral("Space"));
        QCOMPARE(KeyboardInputCommand::fixKeyLabel(QStringLiteral("  ")), QStringLiteral("  "));
        QCOMPARE(KeyboardInputCommand::fixKeyLabel(QStringLiteral("Tab")), QStringLiteral("Tab"));
    }

    // Presenter clickers send Page Up/Page Down, B, F5 and Escape.
    void mapsQtKeys_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<std::int64_t>("id");
        QTest::addColumn<QString>("label");
        // Keys that type no character have ids above 0xFFFFFFFF, while character keys use their
        // code point. The two ranges cannot meet, since Unicode ends at 0x10FFFF, but the ids need
        // 64 bits.
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << std::int64_t(0x100000308) << "Page Up";
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << std::int64_t(0x100000307) << "Page Down";
        QTest::newRow("B") << int(Qt::Key_B) << std::int64_t(0x62) << "B";
        QTest::newRow("F5") << int(Qt::Key_F5) << std::int64_t(0x100000805) << "F5";
        QTest::newRow("F24") << int(Qt::Key_F24) << std::int64_t(0x100000818) << "F24";
        QTest::newRow("Escape") << int(Qt::Key_Escape) << std::int64_t(0x10000001B) << "Escape";
        // LogicalKeys::label() gives the bare character here. The readable "Space" appears only in
        // the command's getKeyLabel(), and fromLabel() must accept " " for the round trip below.
        QTest::newRow("Space") << int(Qt::Key_Space) << std::int64_t(32) << " ";
        QTest::newRow("Arrow Down") << int(Qt::Key_Down) << std::int64_t(0x100000301) << "Arrow Down";
        QTest::newRow("Arrow Left") << int(Qt::Key_Left) << std::int64_t(0x100000302) << "Arrow Left";
        QTest::newRow("Arrow Right") << int(Qt::Key_Right) << std::int64_t(0x100000303) << "Arrow Right";
        QTest::newRow("Arrow Up") << int(Qt::Key_Up) << std::int64_t(0x100000304) << "Arrow Up";
        QTest::newRow("Tab") << int(Qt::Key_Tab) << std::int64_t(0x100000009) << "Tab";
        // Qt reports Shift+Tab as Key_Backtab. Sharing the id of Tab keeps it the same key, with
        // Shift recorded apart; Return and keypad Enter share an id in the same way.
        QTest::newRow("Backtab is Tab") << int(Qt::Key_Backtab) << std::int64_t(0x100000009) << "Tab";
        QTest::newRow("Return") << int(Qt::Key_Return) << std::int64_t(0x10000000D) << "Enter";
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << std::int64_t(0x10000000D) << "Enter";
        QTest::newRow("Delete") << int(Qt::Key_Delete) << std::int64_t(0x10000007F) << "Delete";
        QTest::newRow("Home") << int(Qt::Key_Home) << std::int64_t(0x100000306) << "Home";
        QTest::newRow("End") << int(Qt::Key_End) << std::int64_t(0x100000305) << "End";
        QTest::newRow("digit") << int(Qt::Key_1) << std::int64_t('1') << "1";
        QTest::newRow("Ä") << int(Qt::Key_Adiaeresis) << std::int64_t(0xE4) << "Ä";
    }
    void mapsQtKeys()
    {
        QFETCH(int, qtKey);
        QFETCH(std::int64_t, id);
        QFETCH(QString, label);
        // Each row is a round trip: Key_PageUp gives 0x100000308, that id gives "Page Up", and the
        // label leads back to 0x100000308. Rows that share an id still pass, because the way back
        // ends at the id and not at the Qt key.
        QCOMPARE(LogicalKeys::fromQtKey(qtKey), std::optional<std::int64_t>(id));
        QCOMPARE(LogicalKeys::label(id), label);
        QCOMPARE(LogicalKeys::fromLabel(label), std::optional<std::int64_t>(id));
    }

    void unknownQtKeysHaveNoId()
    {
        QCOMPARE(LogicalKeys::fromQtKey(Qt::Key_unknown), std::nullopt);
        QCOMPARE(LogicalKeys::fromQtKey(0), std::nullopt);
        // A dead key types nothing until another key follows, and it gets no id.
        QCOMPARE(LogicalKeys::fromQtKey(Qt::Key_Dead_Grave), std::nullopt);
        // Two characters are neither a named key nor a single character, so the lookup gives
        // nothing instead of using the first one.
        QCOMPARE(LogicalKeys::fromLabel(QStringLiteral("AB")), std::nullopt);
        QCOMPARE(LogicalKeys::fromLabel(QStringLiteral("a")), std::nullopt); // labels are upper case
        QCOMPARE(LogicalKeys::fromLabel(QString()), std::nullopt);
    }

    void modifiersAreKeysOfTheirOwn()
    {
        for (const int qtKey : {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_AltGr}) {
            const auto id = LogicalKeys::fromQtKey(qtKey);
            // This check has to come before the id is dereferenced in the next lines.
            QVERIFY(id);
            QVERIFY(LogicalKeys::isModifier(*id));
            QVERIFY(!LogicalKeys::label(*id).isEmpty());
        }
        QVERIFY(!LogicalKeys::isModifier(LogicalKeys::escape));
        QVERIFY(!LogicalKeys::isModifier('a'));
    }

    void recordFromKeyEvent()
    {
        // Meta is held as well, but a command has flags only for Control, Shift and Alt. The
        // expected command below therefore carries Shift alone.
        const QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier | Qt::MetaModifier, QStringLiteral("A"));
        const auto command = KeyboardInputCommand::fromKeyEvent(event, nullptr);
        QVERIFY(command);
        // Both sides are converted to BaseCommand, so QCOMPARE gets two operands of one type and
        // uses the equality that type offers.
        QCOMPARE(BaseCommand(*command), BaseCommand(KeyboardInputCommand('a', false, true, false)));
        QCOMPARE(command->getKeyLabel(), QStringLiteral("Shift-A"));
        // A key without an id gives an empty result, which callers must test before using the
        // command.
        QVERIFY(!KeyboardInputCommand::fromKeyEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier), nullptr));
    }

    // A key is stored as the key that was pressed plus the Shift flag, never as the
    // character Shift made of it. The layout column names an XKB layout that maps the
    // event's native scan code (empty: no layout, the US table decides).
    void recordsThePhysicalKey_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<quint32>("keysym");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<std::int64_t>("id");
        QTest::addColumn<QString>("label");
        // Held as int because the modifiers column is int; the bare enum values would not match
        // the column type.
        const int shift = Qt::ShiftModifier;
        const int none = Qt::NoModifier;
        QTest::newRow("Shift+1, US table") << int(Qt::Key_Exclam) << shift << "!" << 0u << 0u << "" << std::int64_t('1') << "Shift-1";
        QTest::newRow("Shift+/, US table") << int(Qt::Key_Question) << shift << "?" << 0u << 0u << "" << std::int64_t('/') << "Shift-/";
        // The event carries no text here, so '2' has to be found from Key_At together with Shift.
        QTest::newRow("Control+Shift+2, US table") << int(Qt::Key_At) << int(Qt::ControlModifier | Qt::ShiftModifier) << ""
                                                   << 0u << 0u << "" << std::int64_t('2') << "Control-Shift-2";
        QTest::newRow("Shift+', US table") << int(Qt::Key_QuoteDbl) << shift << "\"" << 0u << 0u << "" << std::int64_t('\'') << "Shift-'";
        QTest::newRow("Shift+A") << int(Qt::Key_A) << shift << "A" << 0u << 0u << "" << std::int64_t('a') << "Shift-A";
        // The step back to the unshifted key is taken only while Shift is held. A '!' that arrives
        // without Shift is kept as it is.
        QTest::newRow("! typed without Shift") << int(Qt::Key_Exclam) << none << "!" << 0u << 0u << "" << std::int64_t('!') << "!";
        // XKB key codes are the Linux evdev codes plus 8, so the "1" key, evdev code 2, is 10
        // here. The keysym 0x21 is '!', what that key types with Shift in the us layout.
        QTest::newRow("Shift+1, us") << int(Qt::Key_Exclam) << shift << "!" << 10u << 0x21u << "us" << std::int64_t('1') << "Shift-1";
        // The US layout has no key for §, so only the German map can lead from key 12 back to '3'.
        QTest::newRow("Shift+3, de") << int(Qt::Key_section) << shift << "\u00a7" << 12u << 0xa7u << "de" << std::int64_t('3') << "Shift-3";
        // Key 29 types y on a US keyboard and z on a German one. The id follows the layout in use,
        // not the US name of the position.
        QTest::newRow("Z key, de") << int(Qt::Key_Z) << none << "z" << 29u << 0x7au << "de" << std::int64_t('z') << "Z";
        // French keyboards type digits with Shift, so the unshifted character '&' is the id even
        // though Qt reports Key_1. The next row presses the same key without Shift and must give
        // the same id.
        QTest::newRow("Shift+& key, fr") << int(Qt::Key_1) << shift << "1" << 10u << 0x31u << "fr" << std::int64_t('&') << "Shift-&";
        QTest::newRow("& key, fr") << int(Qt::Key_Ampersand) << none << "&" << 10u << 0x26u << "fr" << std::int64_t('&') << "&";
        QTest::newRow("Shift+Arrow Up, us") << int(Qt::Key_Up) << shift << "" << 111u << 0xff52u << "us" << LogicalKeys::arrowUp
                                            << "Shift-Arrow Up";
        QTest::newRow("Space, us") << int(Qt::Key_Space) << none << " " << 65u << 0x20u << "us" << LogicalKeys::space << "Space";
        // A keysym the key does not type in the map (a stale map): the US table decides.
        QTest::newRow("Shift+1, map disagrees") << int(Qt::Key_Exclam) << shift << "!" << 10u << 0xa7u << "us" << std::int64_t('1')
                                                << "Shift-1";
    }
    void recordsThePhysicalKey()
    {
        QFETCH(int, qtKey);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(quint32, scanCode);
        QFETCH(quint32, keysym);
        QFETCH(QString, layout);
        QFETCH(std::int64_t, id);
        QFETCH(QString, label);
        // Stays null when the layout column is empty, and get() below then hands fromKeyEvent() a
        // null layout.
        std::unique_ptr<XkbKeyboardLayout> keyboard;
        if (!layout.isEmpty()) {
            keyboard = XkbKeyboardLayout::fromNames(layout);
            QVERIFY2(keyboard, "the XKB layout data is missing (xkb-data)");
        }
        // The keysym travels as the native virtual key. The native modifier value 1 is the Shift
        // bit of the X11 state mask, and it is set only when Shift is the sole modifier.
        const QKeyEvent event(QEvent::KeyPress, qtKey, Qt::KeyboardModifiers(modifiers), scanCode, keysym,
                              modifiers == Qt::ShiftModifier ? 1 : 0, text);
        const auto command = KeyboardInputCommand::fromKeyEvent(event, keyboard.get());
        QVERIFY(command);
        QCOMPARE(command->logicalKeyId(), id);
        QCOMPARE(command->shift(), bool(modifiers & Qt::ShiftModifier));
        QCOMPARE(command->getKeyLabel(), label);
    }
};

// The moc output has to be included after this line because the Q_OBJECT class is defined in a
// .cpp file and not in a header.
KESTROVA_CORE_TEST_MAIN(TestKeyLabels)
#include "tst_keylabels.moc"

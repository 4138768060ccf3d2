/*
 * Translates between Qt key codes, key events, logical ids and labels. Function keys are computed
 * from their offset to F1, other named keys come from the namedKeys table, and printable
 * characters are their own code point, in the order fromQtKey, label and fromLabel test them.
 * fromKeyEvent builds on fromQtKey and then undoes the effect of modifiers on printable keys. The
 * table serves both directions, so its row order decides which entry wins when an id or a label
 * occurs twice.
 */
#include "command/logicalkeys.h"

#include "input/keyboardlayout.h"

#include <QChar>
#include <QKeyEvent>
#include <QList>

#include <utility>


namespace kestrova {

namespace {

// One row links a Qt key to its id and label; rows may repeat an id, as Tab and Backtab do.
struct NamedKey
{
    int qtKey;
    std::int64_t id;
    const char *label;
};

constexpr std::int64_t named = LogicalKeys::named;
constexpr std::int64_t modifierBase = 0x200000100;

// Qt keys that share an id (Return and Enter, Tab and Backtab) are listed
// with the one whose label is shown first.
constexpr NamedKey namedKeys[] = {
    {Qt::Key_Backspace, LogicalKeys::backspace, "Backspace"},
    {Qt::Key_Tab, LogicalKeys::tab, "Tab"},
    {Qt::Key_Backtab, LogicalKeys::tab, "Tab"},
    {Qt::Key_Return, LogicalKeys::enter, "Enter"},
    {Qt::Key_Enter, LogicalKeys::enter, "Enter"},
    {Qt::Key_Escape, LogicalKeys::escape, "Escape"},
    {Qt::Key_Delete, LogicalKeys::deleteKey, "Delete"},
    {Qt::Key_Down, LogicalKeys::arrowDown, "Arrow Down"},
    {Qt::Key_Left, LogicalKeys::arrowLeft, "Arrow Left"},
    {Qt::Key_Right, LogicalKeys::arrowRight, "Arrow Right"},
    {Qt::Key_Up, LogicalKeys::arrowUp, "Arrow Up"},
    {Qt::Key_End, LogicalKeys::end, "End"},
    {Qt::Key_Home, LogicalKeys::home, "Home"},
    {Qt::Key_PageDown, LogicalKeys::pageDown, "Page Down"},
    {Qt::Key_PageUp, LogicalKeys::pageUp, "Page Up"},
    {Qt::Key_Insert, named + 0x407, "Insert"},
    {Qt::Key_CapsLock, named + 0x104, "Caps Lock"},
    {Qt::Key_NumLock, named + 0x10A, "Num Lock"},
    {Qt::Key_ScrollLock, named + 0x10C, "Scroll Lock"},
    {Qt::Key_Pause, named + 0x509, "Pause"},
    {Qt::Key_Menu, named + 0x505, "Context Menu"},
    {Qt::Key_Print, named + 0x608, "Print Screen"},
    {Qt::Key_MediaTogglePlayPause, named + 0xA01, "Media Play Pause"},
    {Qt::Key_MediaPlay, named + 0xA02, "Media Play"},
    {Qt::Key_MediaPause, named + 0xA03, "Media Pause"},
    {Qt::Key_MediaStop, named + 0xA04, "Media Stop"},
    {Qt::Key_MediaNext, named + 0xA05, "Media Track Next"},
    {Qt::Key_MediaPrevious, named + 0xA06, "Media Track Previous"},
    {Qt::Key_VolumeUp, named + 0xA07, "Audio Volume Up"},
    {Qt::Key_VolumeDown, named + 0xA08, "Audio Volume Down"},
    {Qt::Key_VolumeMute, named + 0xA09, "Audio Volume Mute"},
    {Qt::Key_Back, named + 0xA0A, "Browser Back"},
    {Qt::Key_Forward, named + 0xA0B, "Browser Forward"},
    {Qt::Key_Refresh, named + 0xA0C, "Browser Refresh"},
    {Qt::Key_Control, modifierBase + 0x0, "Control"},
    {Qt::Key_Shift, modifierBase + 0x2, "Shift"},
    {Qt::Key_Alt, modifierBase + 0x4, "Alt"},
    {Qt::Key_AltGr, modifierBase + 0x5, "Alt Right"},
    {Qt::Key_Meta, modifierBase + 0x6, "Meta"},
    {Qt::Key_Super_L, modifierBase + 0x6, "Meta"},
    {Qt::Key_Super_R, modifierBase + 0x7, "Meta Right"},
    {Qt::Key_Hyper_L, modifierBase + 0x6, "Meta"},
    {Qt::Key_Hyper_R, modifierBase + 0x7, "Meta Right"},
    {Qt::Key_unknown, named + 0x106, "Fn"}, // no Qt key; keyboards handle Fn themselves
};

// Bounds the F keys in fromQtKey, label and fromLabel alike. F25 and above fall through the later
// tests of fromQtKey and get no id.
constexpr int functionKeyCount = 24;

// The US layout's shifted symbols and the keys that type them.
constexpr std::pair<char, char> usShiftedSymbols[] = {
    {'~', '`'}, {'!', '1'}, {'@', '2'}, {'#', '3'}, {'$', '4'}, {'%', '5'}, {'^', '6'}, {'&', '7'},
    {'*', '8'}, {'(', '9'}, {')', '0'}, {'_', '-'}, {'+', '='}, {'{', '['}, {'}', ']'}, {'|', '\\'},
    {':', ';'}, {'"', '\''}, {'<', ','}, {'>', '.'}, {'?', '/'},
};

// Accepts a code point that can stand as a key's character. Control characters and surrogates are
// refused, since half of a surrogate pair is no character by itself.
bool isPrintable(char32_t codePoint)
{
    return codePoint >= 0x20 && codePoint <= 0x10FFFF && QChar::isPrint(codePoint)
        && !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
}

} // namespace

std::optional<std::int64_t> LogicalKeys::fromQtKey(int qtKey)
{
    // Must come before the table search, because the Fn row carries Qt::Key_unknown and would turn
    // each unidentified key into Fn. That row serves label and fromLabel.
    if (qtKey == Qt::Key_unknown)
        return std::nullopt;
    // The ids run in step with the Qt codes: F5 lies 4 above F1 and becomes f1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + functionKeyCount)
        return f1 + (qtKey - Qt::Key_F1);
    for (const NamedKey &key : namedKeys) {
        if (key.qtKey == qtKey)
            return key.id;
    }
    // Qt codes below 0x01000000 are the (upper-case) character itself.
    if (qtKey > 0 && qtKey < 0x01000000 && isPrintable(char32_t(qtKey)))
        return std::int64_t(QChar::toLower(char32_t(qtKey)));
    return std::nullopt;
}

// Named keys keep the id from fromQtKey. For a printable key the layout is asked first, then the
// US symbol table, and otherwise the reported character stands.
std::optional<std::int64_t> LogicalKeys::fromKeyEvent(const QKeyEvent &event, const KeyboardLayout *layout)
{
    const std::optional<std::int64_t> id = fromQtKey(event.key());
    // Ids from `named` upwards do not depend on the modifiers, so they skip the layout, which
    // could otherwise replace them with a character.
    if (!id || *id >= named)
        return id;
    if (layout) {
        if (const std::optional<char32_t> character = layout->unshiftedCharacter(event); character && isPrintable(*character))
            return std::int64_t(*character);
    }
    // With Shift held, "!" (0x21) becomes "1" (0x31). Without Shift the symbol was typed directly
    // and must stay as it is.
    if (event.modifiers().testFlag(Qt::ShiftModifier)) {
        for (const auto &[shifted, unshifted] : usShiftedSymbols) {
            if (*id == shifted)
                return std::int64_t(unshifted);
        }
    }
    return id;
}

QString LogicalKeys::label(std::int64_t logicalKeyId)
{
    if (logicalKeyId >= f1 && logicalKeyId < f1 + functionKeyCount)
        return QStringLiteral("F%1").arg(logicalKeyId - f1 + 1);
    // The first row with the id supplies the label, so rows that share an id should carry the same
    // text.
    for (const NamedKey &key : namedKeys) {
        if (key.id == logicalKeyId)
            return QString::fromLatin1(key.label);
    }
    // The range is checked on the 64-bit value before narrowing; otherwise 0x100000041 would be
    // cut to 0x41 and read as "A".
    if (logicalKeyId >= 0 && logicalKeyId < named && isPrintable(char32_t(logicalKeyId))) {
        const char32_t codePoint = char32_t(logicalKeyId);
        return QString::fromUcs4(&codePoint, 1).toUpper();
    }
    return {};
}

// Inverse of label: tries the F keys, then the table, then a single character. The comparison is
// exact, including letter case.
std::optional<std::int64_t> LogicalKeys::fromLabel(const QString &label)
{
    for (int n = 1; n <= functionKeyCount; ++n) {
        if (label == QStringLiteral("F%1").arg(n))
            return f1 + n - 1;
    }
    for (const NamedKey &key : namedKeys) {
        if (label == QLatin1String(key.label))
            return key.id;
    }
    const QList<uint> codePoints = label.toUcs4();
    // Counted in code points, so a character stored as a surrogate pair still counts as one; an
    // empty text yields none.
    if (codePoints.size() != 1)
        return std::nullopt;
    const std::int64_t id = QChar::toLower(char32_t(codePoints.first()));
    // The round trip accepts only the spelling label produces: "A" gives 0x61, whose label is "A",
    // while "a" gives the same id but does not match.
    if (LogicalKeys::label(id) != label)
        return std::nullopt;
    return id;
}

// Covers the eight ids from modifierBase on, plus Fn, which is numbered among the named keys. Caps
// Lock, Num Lock and Scroll Lock do not count as modifiers.
bool LogicalKeys::isModifier(std::int64_t logicalKeyId)
{
    return (logicalKeyId >= modifierBase && logicalKeyId <= modifierBase + 0x7) || logicalKeyId == named + 0x106;
}

} // namespace kestrova

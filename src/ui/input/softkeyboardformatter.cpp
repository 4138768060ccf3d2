/*
 * Reads an edit of the field's text as one unmodified key and answers with the text to show.
 */
#include "input/softkeyboardformatter.h"

#include "command/logicalkeys.h"

namespace kestrova {

SoftKeyboardFormatter::SoftKeyboardFormatter(ProcessKey processKey)
    : _processKey(std::move(processKey))
{
}

QString SoftKeyboardFormatter::formatEditUpdate(const QString &oldText, const QString &newText) const
{
    QString typed = newText;
    if (!oldText.isEmpty())
        typed.remove(oldText);
    typed = typed.toUpper();
    const std::optional<std::int64_t> key = LogicalKeys::fromLabel(typed);
    if (!key)
        return {};
    // The callback may overwrite the string behind oldText, so the typed part must be taken
    // before.
    return _processKey(KeyboardInputCommand(*key, false, false, false)) ? typed : QString();
}

} // namespace kestrova

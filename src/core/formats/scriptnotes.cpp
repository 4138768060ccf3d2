#include "formats/scriptnotes.h"

namespace kestrova {

void ScriptNotes::add(const QString &mark, const QString &text)
{
    // The note's own mark and the blank after it are the writer's; ours replace them.
    _lines.append(mark + u' ' + text.trimmed());
}

QString ScriptNotes::text(bool afterLineFeed) const
{
    if (_lines.isEmpty())
        return {};
    return (afterLineFeed ? QStringLiteral("\n") : QStringLiteral("\n\n")) + _lines.join(u'\n');
}

} // namespace kestrova

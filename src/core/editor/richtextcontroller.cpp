#include "editor/richtextcontroller.h"

#include <QTextDocument>

#include <algorithm>

namespace kestrova {

RichTextController::RichTextController(QTextDocument *document, QObject *parent)
    : QObject(parent), _cursor(document)
{
}

void RichTextController::updateSelection(int base, int extent)
{
    if (!document())
        return; // the script is gone
    // The last position is the document's closing paragraph separator, never a cursor position.
    const int end = std::max(document()->characterCount() - 1, 0);
    _cursor.setPosition(std::clamp(base, 0, end));
    _cursor.setPosition(std::clamp(extent, 0, end), QTextCursor::KeepAnchor);
    Q_EMIT selectionChanged();
}

void RichTextController::requestFocus()
{
    Q_EMIT focusRequested();
}

} // namespace kestrova

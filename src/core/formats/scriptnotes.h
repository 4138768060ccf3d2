#pragma once

#include <QString>
#include <QStringList>

namespace kestrova {

// Footnotes and endnotes of an imported document, written after its text under the marks
// the text refers to them by, so that nothing the writer wrote is lost.
class ScriptNotes
{
public:
    void add(const QString &mark, const QString &text);
    bool isEmpty() const { return _lines.isEmpty(); }
    // What follows a text to list its notes: an empty line, then one line per note paragraph,
    // each note starting with its mark and a blank; empty when there are no notes. A text that
    // ends with a line feed has its last line break already.
    QString text(bool afterLineFeed) const;

private:
    QStringList _lines;
};

} // namespace kestrova

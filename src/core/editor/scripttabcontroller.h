#pragma once

#include <QObject>

namespace kestrova {

// The script tabs of the open document: how many there are and which one is selected. The
// editor screen's tab bar shows it and selects through it; the editor controller follows the
// selection to make that script the document's active one.
class ScriptTabController : public QObject
{
    Q_OBJECT

public:
    // The initial index is kept inside the tabs (0 without tabs).
    ScriptTabController(int length, int initialIndex, QObject *parent = nullptr);

    int length() const { return _length; }
    int index() const { return _index; }

    // Selects the tab at `index` (the tab bar animates the change); an index outside the
    // tabs, or the selected one, changes nothing.
    void animateTo(int index);

Q_SIGNALS:
    // The selection has settled on `index`.
    void indexChanged(int index);

private:
    const int _length;
    int _index;
};

} // namespace kestrova

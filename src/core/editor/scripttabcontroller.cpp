/*
 * Holds a tab count fixed at construction and a selection that moves only through animateTo, which
 * signals real changes but not the initial index.
 */
#include "editor/scripttabcontroller.h"

#include <algorithm>

namespace kestrova {

ScriptTabController::ScriptTabController(int length, int initialIndex, QObject *parent)
    : QObject(parent),
      _length(std::max(length, 0)),
      _index(_length == 0 ? 0 : std::clamp(initialIndex, 0, _length - 1))
{
}

void ScriptTabController::animateTo(int index)
{
    if (index < 0 || index >= _length || index == _index)
        return;
    _index = index;
    Q_EMIT indexChanged(index);
}

} // namespace kestrova

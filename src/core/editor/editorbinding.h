#pragma once

#include <QString>

namespace kestrova {

// The binding of "/editor": registers the permanent EditorController on the first visit;
// later visits find it registered, with its document, tabs and unsaved state.
class EditorBinding
{
public:
    static void dependencies(const QString &route);
};

} // namespace kestrova

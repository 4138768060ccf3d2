#pragma once

#include <QString>

namespace kestrova {

// The drawer's account header. Desktop builds show no account, so only the initials rule
// lives here for now.
class AppDrawerHeader
{
public:
    // First letters of the name's words, upper-cased; symbols are dropped first, so
    // "jean-luc" gives one initial and a name of symbols only gives "".
    static QString _getInitials(const QString &name);
};

} // namespace kestrova

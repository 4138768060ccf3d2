#pragma once

#include <QString>
#include <QStringList>

namespace kestrova {

// The route names of the application shell.
namespace AppRoutes {
inline const QString splash = QStringLiteral("/");
inline const QString account = QStringLiteral("/account");
inline const QString editor = QStringLiteral("/editor");
inline const QString remote = QStringLiteral("/remote");
inline const QString settings = QStringLiteral("/settings");
inline const QString prompter = QStringLiteral("/prompter");
} // namespace AppRoutes

} // namespace kestrova

#include "shell/appdrawerheader.h"

#include <QRegularExpression>

namespace kestrova {

QString AppDrawerHeader::_getInitials(const QString &name)
{
    if (name.isEmpty())
        return {};
    // Everything but letters (alphabetic, incl. letter numbers), marks, decimal digits,
    // connector punctuation, the two join controls and white space.
    static const QRegularExpression symbols(
        QStringLiteral("[^\\p{L}\\p{Nl}\\p{M}\\p{Nd}\\p{Pc}\\x{200C}\\x{200D}\\s]+"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QString kept = QString(name).remove(symbols);
    QString initials;
    for (const QString &part : kept.split(QLatin1Char(' '))) {
        if (part.isEmpty())
            continue;
        // One character, even outside the basic plane.
        initials += part.left(part.at(0).isHighSurrogate() && part.size() > 1 ? 2 : 1);
    }
    return initials.toUpper();
}

} // namespace kestrova

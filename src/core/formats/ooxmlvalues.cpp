#include "formats/ooxmlvalues.h"

#include <QXmlStreamAttributes>

namespace kestrova {

QStringView OoxmlValues::attribute(const QXmlStreamAttributes &attributes, QStringView name)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QStringView qualified = attribute.qualifiedName();
        if (qualified.mid(qualified.indexOf(u':') + 1) == name)
            return attribute.value();
    }
    return {};
}

int OoxmlValues::number(QStringView value, int fallback)
{
    bool ok = false;
    const int result = value.toInt(&ok);
    return ok ? result : fallback;
}

} // namespace kestrova

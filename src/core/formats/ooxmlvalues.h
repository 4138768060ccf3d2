#pragma once

#include <QStringView>

#include <string_view>

class QXmlStreamAttributes;

namespace kestrova {

// Reading the attribute values of Office Open XML parts.
class OoxmlValues
{
public:
    // A toggle property ("<w:vanish/>", "<w:vanish w:val="false"/>"): on unless its value says off.
    static bool isOn(std::string_view value) { return value != "0" && value != "false" && value != "off"; }
    static bool isOn(QStringView value) { return value != u"0" && value != u"false" && value != u"off"; }
    // The value of the attribute whose local name is `name`, whatever its prefix; empty when absent.
    static QStringView attribute(const QXmlStreamAttributes &attributes, QStringView name);
    // The value as a number, `fallback` when it is none.
    static int number(QStringView value, int fallback);
};

} // namespace kestrova

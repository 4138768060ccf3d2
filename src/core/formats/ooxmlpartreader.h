#pragma once

#include "formats/ooxmlscanner.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <string_view>

namespace kestrova {

// A handler for the parts read for their elements alone (styles, numbering): no text is wanted.
class OoxmlPartReader : public OoxmlScanner::Handler
{
public:
    bool inText() const override { return false; }
    void text(std::string_view, qsizetype) override {}

    // Reads `xml` into `target` through a `Reader` of it: the scanner first; where the scanner does
    // not cover the part, the general reader into a fresh `target`. A part that is not well-formed
    // gives what was read before the damage.
    template<typename Reader, typename Target>
    static void readPart(const QByteArray &xml, const QString &partName, Target &target)
    {
        if (Reader scanned(target); OoxmlScanner::scan(xml, scanned))
            return;
        target = Target();
        Reader full(target);
        try {
            OoxmlScanner::read(xml, partName, full);
        } catch (const std::runtime_error &) {
            // What was read before the damage still serves.
        }
    }

protected:
    static QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }
};

} // namespace kestrova

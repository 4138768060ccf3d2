#pragma once

#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <string_view>

namespace kestrova {

// Streams the JSON text of the content made by inserting a text at offset 0 of
// the empty content: one insert of the text and the closing "\n", without
// attributes, in the form dumpJson gives. The text is kept as it is, carriage
// returns included (DeltaCodec holds them without ending a line). Imports run to tens of
// megabytes, so the text goes straight into the final UTF-16 JSON text instead
// of through a Json value and its UTF-8 dump.
class ContentJsonWriter
{
public:
    // Reserves room for `capacity` UTF-16 units of text; memory reserved and never
    // used is never touched.
    explicit ContentJsonWriter(qsizetype capacity = 0);

    // Each call's bytes must hold whole characters; invalid UTF-8 becomes U+FFFD.
    void append(std::string_view utf8);
    void append(QStringView text);

    QString finish() &&;

private:
    template<typename Char, typename CopyRun>
    void _append(const Char *begin, const Char *end, CopyRun copyRun);
    void _write(std::u16string_view units);
    char16_t *_room(qsizetype units);

    QString _json;
    qsizetype _size = 0;
    QStringDecoder _decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

} // namespace kestrova

/*
 * Builds the JSON text piece by piece: the constructor writes the opening, each append() copies
 * escaped text behind it and finish() adds the closing. The string is kept longer than its
 * content, and `_size` counts the units really written. Every write therefore goes through
 * _room(), and finish() must trim the rest.
 */
#include "document/contentjsonwriter.h"

#include <algorithm>
#include <cstring>

namespace kestrova {

namespace {

template<typename Char>
bool needsEscape(Char c)
{
    // Bytes of multi-byte UTF-8 characters are 0x80 or higher and never match, so a run handed to
    // the decoder is not cut inside a character.
    return c < 0x20 || c == '"' || c == '\\';
}

} // namespace

ContentJsonWriter::ContentJsonWriter(qsizetype capacity)
{
    // The extra 32 units cover the 12 of the opening and the 5 of the closing.
    _json.reserve(capacity + 32);
    _write(u"[{\"insert\":\"");
}

void ContentJsonWriter::append(std::string_view utf8)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(utf8.data());
    _append(begin, begin + utf8.size(), [this](const unsigned char *from, const unsigned char *to) {
        const QByteArrayView run(from, to - from);
        char16_t *out = _room(_decoder.requiredSpace(run.size()));
        // The size comes from the decoder's end pointer, as requiredSpace() is only an upper
        // bound: a three-byte character becomes one unit.
        _size = reinterpret_cast<char16_t *>(_decoder.appendToBuffer(reinterpret_cast<QChar *>(out), run))
                - reinterpret_cast<const char16_t *>(_json.constData());
    });
}

void ContentJsonWriter::append(QStringView text)
{
    _append(text.utf16(), text.utf16() + text.size(), [this](const char16_t *from, const char16_t *to) {
        _write(std::u16string_view(from, size_t(to - from)));
    });
}

template<typename Char, typename CopyRun>
void ContentJsonWriter::_append(const Char *begin, const Char *end, CopyRun copyRun)
{
    static constexpr char16_t hex[] = u"0123456789abcdef";
    const Char *p = begin;
    while (p < end) {
        const Char *run = p;
        while (p < end && !needsEscape(*p))
            ++p;
        if (p > run)
            copyRun(run, p);
        if (p == end)
            break;
        const Char c = *p++;
        switch (c) {
        case '"':
            _write(u"\\\"");
            break;
        case '\\':
            _write(u"\\\\");
            break;
        case '\r':
            _write(u"\\r");
            break;
        case '\n':
            _write(u"\\n");
            break;
        case '\t':
            _write(u"\\t");
            break;
        case '\b':
            _write(u"\\b");
            break;
        case '\f':
            _write(u"\\f");
            break;
        default: {
            const char16_t escape[] = {u'\\', u'u', u'0', u'0', hex[(c >> 4) & 0xF], hex[c & 0xF]};
            _write(std::u16string_view(escape, 6));
        }
        }
    }
}

void ContentJsonWriter::_write(std::u16string_view units)
{
    char16_t *out = _room(qsizetype(units.size()));
    std::memcpy(out, units.data(), units.size() * sizeof(char16_t));
    _size += qsizetype(units.size());
}

char16_t *ContentJsonWriter::_room(qsizetype units)
{
    // Takes the whole reserved capacity first and later at least doubles, so many small appends do
    // not each reallocate. A resize may move the buffer, so the pointer returned holds only until
    // the next call.
    if (_size + units > _json.size())
        _json.resize(std::max(_size + units, std::max<qsizetype>(_json.capacity(), 2 * _json.size())));
    return reinterpret_cast<char16_t *>(_json.data()) + _size;
}

QString ContentJsonWriter::finish() &&
{
    _write(u"\\n\"}]");
    // Cuts off the units that were made room for but never written.
    _json.resize(_size);
    return std::move(_json);
}

} // namespace kestrova

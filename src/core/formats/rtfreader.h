#pragma once

#include "formats/codepagedecoder.h"
#include "formats/importformatting.h"
#include "formats/scriptnotes.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrova {

// Strips an RTF text down to what a reader sees: breaks, tabs, a few typographic characters,
// escaped and Unicode characters, field results, list labels and notes (their marks in the
// text, their text after it); not destinations that hold no body text, nor hidden text. Hex
// escapes are bytes of the code page of the current font or else of the document.
class RtfReader
{
public:
    // Groups may nest this deep; deeper input is refused rather than growing without bound.
    static constexpr int maxGroupDepth = 4096;

    // The visible text of `text`, and into `formatting` the character formatting and paragraph
    // alignment of the body text. Throws std::runtime_error on a "}" without an open group or on
    // nesting deeper than maxGroupDepth.
    static QString read(const QString &text, ImportFormatting *formatting = nullptr);

private:
    enum class Destination : unsigned char { Body, Skip, FontTable, ColorTable };
    struct Group
    {
        int64_t ucskip = 1;
        Destination destination = Destination::Body;
        bool hidden = false;
        int font = -1;
        // The note this group's text belongs to; -1 for the body.
        int note = -1;
        ImportFormatting::Run run;
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    struct Font
    {
        // 0 for the document's code page, -1 for a symbol font.
        int codePage = 0;
        QString name;
        bool named = false;
    };
    struct Note
    {
        QString text;
        // Where the text's reference mark goes; -1 when the writer gave a mark of its own.
        qsizetype markAt;
        bool endnote = false;
    };

    RtfReader() = default;
    QString _read(const QString &text);
    void _controlWord(std::string_view name, bool hasArgument, int64_t argument);
    void _hexEscape(unsigned char byte);
    void _dropLeadByte();
    void _text(QStringView character);
    void _openGroup();
    void _closeGroup(qsizetype offset);
    void _appendCodePoint(int64_t code);
    void _setTarget();
    // Formats the body text written since the last call as the group's run says.
    void _flushRun();
    // Aligns a last paragraph that no \par ends.
    void _alignLastParagraph();
    void _formatWord(int action, bool hasArgument, int64_t argument);
    bool _visible() const { return _group.destination == Destination::Body && !_group.hidden; }
    const Font *_font() const;
    bool _symbolFont() const;
    CodePageDecoder &_decoder(int codePage);

    Group _group;
    std::vector<Group> _stack;
    int64_t _curskip = 0;
    QString _out;
    QString *_target = &_out;
    int _documentCodePage = 1252;
    int _defaultFont = -1;
    QHash<int, Font> _fonts;
    Font *_definedFont = nullptr;
    // The current font, looked up once per change of font.
    static constexpr int noFont = std::numeric_limits<int>::min();
    mutable int _cachedFontNumber = noFont;
    mutable const Font *_cachedFont = nullptr;
    std::unordered_map<int, std::unique_ptr<CodePageDecoder>> _decoders;
    CodePageDecoder *_lastDecoder = nullptr;
    int _lastCodePage = 0;
    bool _leadBytePending = false;
    // Between a list label's start and its first character.
    bool _labelStarting = false;
    std::deque<Note> _notes;
    qsizetype _pendingMark = -1;
    int _footnotes = 0;
    int _endnotes = 0;
    ScriptNotes _scriptNotes;
    ImportFormatting _formatting;
    qsizetype _runStart = 0;
    // The colour table; an invalid colour for the reader's own.
    std::vector<QColor> _colors;
    int _red = -1;
    int _green = -1;
    int _blue = -1;
};

} // namespace kestrova

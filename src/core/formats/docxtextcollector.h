#pragma once

#include "formats/docxnumbering.h"
#include "formats/docxstyles.h"
#include "formats/importformatting.h"
#include "formats/ooxmlscanner.h"

#include <QString>

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// Collects the text a reader sees in a Word part from its element and text events: one line per
// paragraph in the order they open, list labels, note marks and symbols; leaving out hidden
// text, text removed by tracked changes and alternate renderings, and joining drop caps and
// paragraphs whose mark is hidden or removed to the paragraph after them. The outermost open
// paragraph writes straight into the text; a paragraph nested in it keeps its line aside until
// the outermost one closes, since its line comes after the outer line, which is still growing.
class DocxTextCollector : public OoxmlScanner::Handler
{
public:
    enum class Tag : unsigned char {
        Paragraph, Text, Run, Tab, Break, ParagraphProperties, RunProperties, Vanish, NumberingProperties,
        NumberingId, NumberingLevel, ParagraphStyle, RunStyle, Frame, Removed, PropertyChange,
        FootnoteReference, EndnoteReference, Footnote, Endnote, NoteMark, Symbol, Fallback, RunFormat, Justification,
        Other
    };
    using Attributes = OoxmlScanner::Attributes;
    enum class NoteKind : unsigned char { Footnote, Endnote };
    struct NoteReference
    {
        NoteKind kind;
        std::string id;
        QString mark;
    };
    struct NoteText
    {
        NoteKind kind;
        std::string id;
        std::string text;
    };

    // Elements may nest this deep; Word documents stay far below it.
    static constexpr int maxElementDepth = 1024;

    // The tag of an element by its qualified name; only the local name counts.
    static Tag tagOf(std::string_view qualifiedName);

    // `capacity` bytes of text are reserved; `maxLength` bounds the text in UTF-16 units.
    DocxTextCollector(const DocxStyles &styles, DocxNumbering &numbering, qsizetype capacity, qsizetype maxLength);

    void start(std::string_view qualifiedName, Attributes attributes) override;
    void end() override;
    bool inText() const override { return _textsOpen > 0; }
    void text(std::string_view utf8, qsizetype units) override { _append(utf8, units, true); }

    // The paragraphs' texts joined with line feeds.
    std::string result() &&;
    // The formatting of the outermost paragraphs' text, offsets in bytes of the result.
    ImportFormatting takeFormatting() { return std::move(_formatting); }
    // The notes referred to, in the order of their first reference.
    const std::vector<NoteReference> &references() const { return _references; }
    // The notes of a notes part, each the text of its paragraphs joined with line feeds.
    std::vector<NoteText> notes() const;

private:
    struct OpenParagraph
    {
        // Null for the outermost paragraph, which writes into the text.
        std::string *line;
        int textsOpenAtStart;
        // Removed with the text around it by a tracked change.
        bool removed;
        QString style;
        std::optional<int> numId;
        std::optional<int> level;
        std::optional<bool> markHidden;
        bool joinNext = false;
        // Where its text starts in the text, for the outermost paragraph.
        size_t start = 0;
        std::optional<Qt::Alignment> alignment;
    };
    struct OpenRun
    {
        QString style;
        std::optional<bool> hidden;
        ImportFormatting::Run direct;
        // The format with what the styles and defaults add; plain when it shows nothing.
        std::optional<ImportFormatting::Run> resolved;
        bool plain = false;
    };
    struct NoteRange
    {
        NoteKind kind;
        std::string id;
        size_t begin;
        size_t end;
    };

    Tag _parent(size_t generation = 1) const;
    bool _runHidden();
    void _startParagraph();
    void _endParagraph();
    void _endParagraphProperties();
    bool _markHidden(const OpenParagraph &paragraph) const;
    void _property(Tag tag, Attributes attributes);
    void _appendText(const QString &text);
    void _flushNested();
    void _append(std::string_view utf8, qsizetype units, bool inTextOnly);
    void _formatRun(size_t begin);
    const QString &_paragraphStyle() const;

    const DocxStyles &_styles;
    DocxNumbering &_numbering;
    std::string _text;
    // Lines of paragraphs inside the outermost open one; a deque keeps their addresses.
    std::deque<std::string> _nested;
    std::vector<OpenParagraph> _paragraphs;
    std::vector<OpenRun> _runs;
    std::vector<Tag> _elements;
    std::vector<NoteReference> _references;
    std::vector<NoteRange> _notes;
    ImportFormatting _formatting;
    bool _anyLine = false;
    bool _joinPending = false;
    // How many paragraphs enclose the one the pending join belongs to.
    size_t _joinDepth = 0;
    int _textsOpen = 0;
    // Open elements whose content is not shown: removed text, alternate renderings.
    int _hiddenDepth = 0;
    // Open records of former properties, which no longer apply.
    int _changeDepth = 0;
    int _footnotes = 0;
    int _endnotes = 0;
    qsizetype _total = 0;
    qsizetype _maxLength;
};

} // namespace kestrova

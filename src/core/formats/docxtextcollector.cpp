/*
 * Collects plain UTF-8 text from XML element events, with run formats and alignments recorded by
 * byte position in it. start() and end() keep stacks of open elements, paragraphs and runs, and
 * counters tell whether the current place is hidden or inside an old version of properties.
 * Properties are stored on the open run or paragraph and take effect when text arrives, or when
 * the paragraph properties close and the number label is due. Characters other than paragraph
 * breaks go through _append(), which enforces the length limit. notes() has to be called before
 * result(), which moves the text out.
 */
#include "formats/docxtextcollector.h"

#include "formats/numberformat.h"
#include "formats/ooxmlvalues.h"
#include "formats/symbolfont.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace kestrova {

namespace {

// Accepts only text that is a number from its first to its last character: empty text, "12a", a
// leading plus sign and values beyond int give nothing. With base 16, "F0B7" gives 61623.
std::optional<int> numberOf(std::string_view text, int base = 10)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

QString qStringOf(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace

// Switches on the length first, so that a name is compared with a few candidates only. Elements
// that are treated alike share a tag, such as del and moveFrom, and names without a role here
// become Other.
DocxTextCollector::Tag DocxTextCollector::tagOf(std::string_view qualifiedName)
{
    const std::string_view name = OoxmlScanner::localName(qualifiedName);
    switch (name.size()) {
    case 1:
        switch (name[0]) {
        case 'p':
            return Tag::Paragraph;
        case 't':
            return Tag::Text;
        case 'r':
            return Tag::Run;
        case 'b':
        case 'i':
        case 'u':
            return Tag::RunFormat;
        default:
            return Tag::Other;
        }
    case 2:
        return name == "br" || name == "cr" ? Tag::Break : name == "jc" ? Tag::Justification : Tag::Other;
    case 3:
        return name == "tab"   ? Tag::Tab
               : name == "pPr" ? Tag::ParagraphProperties
               : name == "rPr" ? Tag::RunProperties
               : name == "del" ? Tag::Removed
               : name == "sym" ? Tag::Symbol
               : name == "shd" ? Tag::RunFormat
                               : Tag::Other;
    case 4:
        return name == "ilvl" ? Tag::NumberingLevel : Tag::Other;
    case 5:
        return name == "numPr"   ? Tag::NumberingProperties
               : name == "numId" ? Tag::NumberingId
               : name == "color" ? Tag::RunFormat
                                 : Tag::Other;
    case 6:
        return name == "vanish"   ? Tag::Vanish
               : name == "pStyle" ? Tag::ParagraphStyle
               : name == "rStyle" ? Tag::RunStyle
               : name == "strike" ? Tag::RunFormat
                                  : Tag::Other;
    case 7:
        return name == "framePr"   ? Tag::Frame
               : name == "endnote" ? Tag::Endnote
               : name == "dstrike" ? Tag::RunFormat
                                   : Tag::Other;
    case 8:
        return name == "moveFrom"   ? Tag::Removed
               : name == "footnote" ? Tag::Footnote
               : name == "Fallback" ? Tag::Fallback
                                    : Tag::Other;
    case 9:
        return name == "rPrChange" || name == "pPrChange" ? Tag::PropertyChange
               : name == "highlight"                      ? Tag::RunFormat
                                                          : Tag::Other;
    case 10:
        return name == "specVanish" ? Tag::Vanish : name == "endnoteRef" ? Tag::NoteMark : Tag::Other;
    case 11:
        return name == "footnoteRef" ? Tag::NoteMark : Tag::Other;
    case 16:
        return name == "endnoteReference" ? Tag::EndnoteReference : Tag::Other;
    case 17:
        return name == "footnoteReference" ? Tag::FootnoteReference : Tag::Other;
    default:
        return Tag::Other;
    }
}

DocxTextCollector::DocxTextCollector(const DocxStyles &styles, DocxNumbering &numbering, qsizetype capacity,
                                     qsizetype maxLength)
    : _styles(styles)
    , _numbering(numbering)
    , _maxLength(maxLength)
{
    // Only a first guess at the size in bytes; the real limit is `maxLength`, which _append()
    // enforces.
    _text.reserve(size_t(capacity));
}

// Generation 1 is the direct parent and 2 the one above it; 0 is not allowed. This holds in
// start(), which pushes the new element last, and in end(), which pops it first. Above the root
// the answer is Other.
DocxTextCollector::Tag DocxTextCollector::_parent(size_t generation) const
{
    return _elements.size() >= generation ? _elements[_elements.size() - generation] : Tag::Other;
}

// The tag pushed at the end decides what end() will undo. A case that skips its usual effect
// therefore replaces its tag with Other; otherwise end() would lower a counter that was never
// raised.
void DocxTextCollector::start(std::string_view qualifiedName, Attributes attributes)
{
    Tag tag = tagOf(qualifiedName);
    if (_elements.size() >= size_t(maxElementDepth))
        throw std::runtime_error("Unsupported DOCX document: elements nested deeper than "
                                 + std::to_string(maxElementDepth) + " levels");
    switch (tag) {
    case Tag::Paragraph:
        _startParagraph();
        break;
    case Tag::Run:
        _runs.emplace_back();
        break;
    case Tag::Text:
        // Visibility is settled when the text element opens, so the run's properties have to
        // precede it.
        if (_hiddenDepth > 0 || _runHidden())
            tag = Tag::Other;
        else
            ++_textsOpen;
        break;
    case Tag::Tab:
    case Tag::Break:
        // The parent test leaves out the tab elements that define tab stops in paragraph
        // properties.
        if (_parent() == Tag::Run && _hiddenDepth == 0 && !_runHidden())
            _append(tag == Tag::Tab ? "\t" : "\n", 1, false);
        tag = Tag::Other;
        break;
    case Tag::Removed:
        // Inside run properties the element encloses no text, so it must not raise _hiddenDepth.
        if (_parent() == Tag::RunProperties) {
            // A removed paragraph mark: the paragraph runs on into the next one.
            if (_changeDepth == 0 && _parent(2) == Tag::ParagraphProperties && !_paragraphs.empty())
                _paragraphs.back().joinNext = true;
            tag = Tag::Other;
        } else {
            ++_hiddenDepth;
        }
        break;
    case Tag::Fallback:
        // Alternate content offers the same thing as a choice and as a fallback; leaving out the
        // fallback avoids collecting it twice.
        ++_hiddenDepth;
        break;
    case Tag::PropertyChange:
        // These elements hold the properties from before a tracked change; while the depth is
        // above 0, the cases below do not apply them.
        ++_changeDepth;
        break;
    case Tag::FootnoteReference:
    case Tag::EndnoteReference:
        if (_hiddenDepth == 0 && !_runHidden()) {
            const NoteKind kind = tag == Tag::FootnoteReference ? NoteKind::Footnote : NoteKind::Endnote;
            const std::string_view custom = OoxmlScanner::value(attributes, "customMarkFollows");
            // A custom mark is text of its own after the reference.
            QString mark = QStringLiteral("*");
            // Numbers follow the order of the visible references, with footnotes and endnotes
            // counted apart. A custom mark uses up no number: a plain, a custom and another plain
            // footnote are recorded as "1", "*" and "2".
            if (custom.empty() || !OoxmlValues::isOn(custom)) {
                const int number = kind == NoteKind::Footnote ? ++_footnotes : ++_endnotes;
                mark = NumberFormat::text(number, kind == NoteKind::Footnote ? u"decimal" : u"lowerRoman");
                _appendText(mark);
            }
            _references.push_back({kind, std::string(OoxmlScanner::value(attributes, "id")), mark});
        }
        break;
    case Tag::Footnote:
    case Tag::Endnote:
        // Only notes directly below the root count. The range stays open at npos until end()
        // closes it.
        if (_elements.size() == 1) {
            _notes.push_back({tag == Tag::Footnote ? NoteKind::Footnote : NoteKind::Endnote,
                              std::string(OoxmlScanner::value(attributes, "id")), _text.size(), std::string::npos});
            // A note starts like a new text, so its first paragraph puts no line break in front of
            // itself.
            _anyLine = false;
            _joinPending = false;
        }
        break;
    case Tag::Symbol:
        if (_parent() == Tag::Run && _hiddenDepth == 0 && !_runHidden()) {
            // The code is hexadecimal without a prefix; a damaged, zero or negative one adds
            // nothing.
            if (const std::optional<int> code = numberOf(OoxmlScanner::value(attributes, "char"), 16);
                code && *code > 0) {
                const char32_t mapped
                    = SymbolFont::toUnicode(qStringOf(OoxmlScanner::value(attributes, "font")), char32_t(*code));
                _appendText(QString::fromUcs4(&mapped, 1));
            }
        }
        break;
    case Tag::RunFormat:
        // The element above the run properties has to be a run; in pPr/rPr the same elements
        // format only the paragraph mark.
        if (_changeDepth == 0 && _parent() == Tag::RunProperties && _parent(2) == Tag::Run && !_runs.empty())
            DocxStyles::readRunProperty(OoxmlScanner::localName(qualifiedName), attributes, _runs.back().direct);
        break;
    case Tag::Justification:
        // A paragraph tag two levels up guarantees an entry in _paragraphs, since
        // _startParagraph() pushes one for removed paragraphs too.
        if (_changeDepth == 0 && _parent() == Tag::ParagraphProperties && _parent(2) == Tag::Paragraph)
            _paragraphs.back().alignment = DocxStyles::alignmentOf(OoxmlScanner::value(attributes, "val"));
        break;
    case Tag::Vanish:
    case Tag::NumberingId:
    case Tag::NumberingLevel:
    case Tag::ParagraphStyle:
    case Tag::RunStyle:
    case Tag::Frame:
        if (_changeDepth == 0)
            _property(tag, attributes);
        break;
    default:
        break;
    }
    _elements.push_back(tag);
}

// Must be paired with a start() that returned normally, because it takes the top of the stack
// without asking whether there is one.
void DocxTextCollector::end()
{
    const Tag tag = _elements.back();
    _elements.pop_back();
    switch (tag) {
    case Tag::Paragraph:
        _endParagraph();
        break;
    case Tag::ParagraphProperties:
        // By now the style, the numbering and the mark's own properties are known and the
        // paragraph's text has not begun, so this is the place for the number label.
        if (_parent() == Tag::Paragraph && _changeDepth == 0)
            _endParagraphProperties();
        break;
    case Tag::Run:
        _runs.pop_back();
        break;
    case Tag::Text:
        --_textsOpen;
        break;
    case Tag::Removed:
    case Tag::Fallback:
        --_hiddenDepth;
        break;
    case Tag::PropertyChange:
        --_changeDepth;
        break;
    case Tag::Footnote:
    case Tag::Endnote:
        // The note itself is popped already, so a size of 1 matches the test made in start().
        if (_elements.size() == 1 && !_notes.empty())
            _notes.back().end = _text.size();
        break;
    default:
        break;
    }
}

void DocxTextCollector::_property(Tag tag, Attributes attributes)
{
    const std::string_view value = OoxmlScanner::value(attributes, "val");
    const bool inParagraphProperties = _parent(2) == Tag::Paragraph;
    switch (tag) {
    case Tag::Vanish:
        if (_parent() != Tag::RunProperties)
            return;
        // The same element hides the text of a run in r/rPr, but only the paragraph mark in
        // p/pPr/rPr.
        if (_parent(2) == Tag::Run && !_runs.empty())
            _runs.back().hidden = OoxmlValues::isOn(value);
        else if (_parent(2) == Tag::ParagraphProperties && _parent(3) == Tag::Paragraph)
            _paragraphs.back().markHidden = OoxmlValues::isOn(value);
        return;
    case Tag::NumberingId:
    case Tag::NumberingLevel:
        // An unreadable value becomes 0. As a numId that means no numbering and still overrides
        // the style's; as a level it is the first one.
        if (_parent() == Tag::NumberingProperties && _parent(2) == Tag::ParagraphProperties
            && _parent(3) == Tag::Paragraph)
            (tag == Tag::NumberingId ? _paragraphs.back().numId : _paragraphs.back().level)
                = numberOf(value).value_or(0);
        return;
    case Tag::ParagraphStyle:
        if (_parent() == Tag::ParagraphProperties && inParagraphProperties)
            _paragraphs.back().style = qStringOf(value);
        return;
    case Tag::RunStyle:
        if (_parent() == Tag::RunProperties && _parent(2) == Tag::Run && !_runs.empty())
            _runs.back().style = qStringOf(value);
        return;
    case Tag::Frame: {
        // A drop cap is the first letter of the paragraph after it.
        const std::string_view dropCap = OoxmlScanner::value(attributes, "dropCap");
        if (_parent() == Tag::ParagraphProperties && inParagraphProperties
            && (dropCap == "drop" || dropCap == "margin"))
            _paragraphs.back().joinNext = true;
        return;
    }
    default:
        return;
    }
}

// Asks the run's own vanish, its style, the innermost paragraph's style and the document defaults,
// and the first that says anything decides: a run style that says "not hidden" shows its text even
// in a hidden paragraph style. The answer is kept in the run, so a run style read after the first
// question no longer counts.
bool DocxTextCollector::_runHidden()
{
    if (_runs.empty())
        return false;
    OpenRun &run = _runs.back();
    if (!run.hidden) {
        std::optional<bool> hidden = run.style.isEmpty() ? std::nullopt : _styles.hidden(run.style);
        if (!hidden && !_paragraphs.empty())
            hidden = _styles.hidden(_paragraphs.back().style.isEmpty() ? _styles.defaultParagraphStyle()
                                                                       : _paragraphs.back().style);
        run.hidden = hidden.value_or(_styles.hiddenByDefault());
    }
    return *run.hidden;
}

void DocxTextCollector::_startParagraph()
{
    // A join counts only on the nesting level where it arose: _endParagraph() stored how many
    // paragraphs were still open, and the next paragraph on that level finds the same number
    // before it is pushed. A paragraph on another level cancels the join.
    const bool join = _joinPending && _joinDepth == _paragraphs.size();
    _joinPending = false;
    if (_hiddenDepth > 0) {
        // Removed with the text around it: no line of its own.
        _paragraphs.push_back(OpenParagraph{nullptr, _textsOpen, true, {}, {}, {}, {}, false, 0, {}});
        return;
    }
    std::string *line = nullptr;
    if (_paragraphs.empty()) {
        // Line breaks go in front of a paragraph, not after it, so a lone paragraph has none.
        if (_anyLine && !join)
            _text.push_back('\n');
    } else {
        // A nested paragraph, as in a text box, collects into a line of its own. Enclosing nested
        // paragraphs keep pointers to their lines meanwhile, so _nested has to leave its elements
        // in place when it grows.
        if (!join || _nested.empty())
            _nested.emplace_back();
        line = &_nested.back();
    }
    // The start is taken after the line break: with "ab" in front, the new paragraph starts at 3.
    _paragraphs.push_back(OpenParagraph{line, _textsOpen, false, {}, {}, {}, {}, false, _text.size(), {}});
    _anyLine = true;
}

void DocxTextCollector::_endParagraph()
{
    const OpenParagraph paragraph = std::move(_paragraphs.back());
    _paragraphs.pop_back();
    // A null line stands for the main text, the only place where alignments are recorded. Removed
    // paragraphs have a null line too, so their flag is tested first.
    if (!paragraph.removed && !paragraph.line) {
        std::optional<Qt::Alignment> alignment = paragraph.alignment;
        if (!alignment)
            alignment = _styles.alignment(paragraph.style.isEmpty() ? _styles.defaultParagraphStyle()
                                                                    : paragraph.style);
        if (!alignment)
            alignment = _styles.defaultAlignment();
        // Left is not recorded, so a paragraph without an entry is a left-aligned one.
        if (alignment && *alignment != Qt::AlignLeft)
            _formatting.addAlignment(qsizetype(paragraph.start), *alignment);
    }
    // The next paragraph continues this line. For "A", a paragraph hidden together with its mark,
    // and "B", the hidden one adds a line break and "B" joins it, so "A" and "B" end up on
    // adjacent lines with no empty one between.
    if (!paragraph.removed && (paragraph.joinNext || _markHidden(paragraph))) {
        _joinPending = true;
        _joinDepth = _paragraphs.size();
    }
    // No open paragraph points into _nested any more, so its lines can move to the text and be
    // cleared.
    if (_paragraphs.empty())
        _flushNested();
}

// The mark belongs to no run, so only its own vanish, the paragraph style and the document
// defaults are asked.
bool DocxTextCollector::_markHidden(const OpenParagraph &paragraph) const
{
    if (paragraph.markHidden)
        return *paragraph.markHidden;
    return _styles.hidden(paragraph.style.isEmpty() ? _styles.defaultParagraphStyle() : paragraph.style)
        .value_or(_styles.hiddenByDefault());
}

void DocxTextCollector::_endParagraphProperties()
{
    const OpenParagraph &paragraph = _paragraphs.back();
    // A paragraph that is removed or whose mark is hidden gets no label, and the numbering is not
    // asked for one.
    if (paragraph.removed || _markHidden(paragraph))
        return;
    std::optional<int> numId = paragraph.numId;
    std::optional<int> level = paragraph.level;
    // The paragraph's own numId keeps the style out entirely, and a missing level then means 0.
    // With the style's numId the paragraph's own level still wins; if neither names a level,
    // label() receives it unset.
    if (!numId) {
        if (const std::optional<DocxStyles::Numbering> styled = _styles.numbering(paragraph.style)) {
            numId = styled->numId;
            if (!level)
                level = styled->level;
        }
    } else if (!level) {
        level = 0;
    }
    // A numId of 0 on the paragraph is how it turns off the numbering its style would give.
    if (!numId || *numId <= 0)
        return;
    const QString label =
        _numbering.label(*numId, level, paragraph.style.isEmpty() ? _styles.defaultParagraphStyle() : paragraph.style);
    if (!label.isEmpty())
        _appendText(label);
}

void DocxTextCollector::_appendText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    _append(std::string_view(utf8.constData(), size_t(utf8.size())), text.size(), false);
}

void DocxTextCollector::_flushNested()
{
    // Nested lines follow the outermost paragraph that holds them, in the order in which they were
    // opened.
    for (const std::string &line : _nested) {
        _text.push_back('\n');
        _text.append(line);
    }
    _nested.clear();
}

const QString &DocxTextCollector::_paragraphStyle() const
{
    const QString &style = _paragraphs.back().style;
    return style.isEmpty() ? _styles.defaultParagraphStyle() : style;
}

void DocxTextCollector::_formatRun(size_t begin)
{
    OpenRun &run = _runs.back();
    // Resolved at the first text of the run and then reused, from the direct format outwards to
    // the document defaults. Direct properties that arrive later would have no effect.
    if (!run.resolved) {
        ImportFormatting::Run format = run.direct;
        if (!run.style.isEmpty())
            format.inherit(_styles.runFormat(run.style));
        if (!_paragraphs.empty())
            format.inherit(_styles.runFormat(_paragraphStyle()));
        format.inherit(_styles.defaultRunFormat());
        run.plain = format.isPlain();
        run.resolved = std::move(format);
    }
    // Positions are bytes of the UTF-8 text, not characters.
    if (!run.plain)
        _formatting.addRun(qsizetype(begin), qsizetype(_text.size()), *run.resolved);
}

// Text reaches every open paragraph once per open text element inside it.
void DocxTextCollector::_append(std::string_view utf8, qsizetype units, bool inTextOnly)
{
    const size_t before = _text.size();
    for (const OpenParagraph &paragraph : _paragraphs) {
        if (paragraph.removed)
            continue;
        // For "B" in a paragraph nested in one that holds "A", the outer count is 1 - 0 and the
        // inner one as well, so "B" reaches both. The main text becomes "AB", and the line "B"
        // follows once the outer paragraph ends.
        const int times = inTextOnly ? _textsOpen - paragraph.textsOpenAtStart : 1;
        for (int i = 0; i < times; ++i) {
            // Each copy counts, so nested text uses up the limit once for every paragraph it
            // reaches.
            _total += units;
            if (_total > _maxLength)
                throw std::runtime_error("Unsupported DOCX document: its text is longer than 64 Mi characters");
            (paragraph.line ? *paragraph.line : _text).append(utf8);
        }
    }
    // When only removed paragraphs are open the main text has not grown, and there is nothing to
    // format. Otherwise the innermost open run gives the format.
    if (_text.size() > before && !_runs.empty())
        _formatRun(before);
}

std::string DocxTextCollector::result() &&
{
    // If the input stopped inside an outer paragraph, its nested lines are still waiting here.
    _flushNested();
    return std::move(_text);
}

std::vector<DocxTextCollector::NoteText> DocxTextCollector::notes() const
{
    std::vector<NoteText> notes;
    for (const NoteRange &range : _notes) {
        // A note that was never closed has npos as its end, which becomes the end of the text.
        // Clamping the end first and the beginning against it keeps the length from going
        // negative.
        const size_t end = std::min(range.end, _text.size());
        const size_t begin = std::min(range.begin, end);
        notes.push_back({range.kind, range.id, _text.substr(begin, end - begin)});
    }
    return notes;
}

} // namespace kestrova

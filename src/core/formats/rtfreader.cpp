/*
 * Scans RTF once from left to right and builds its visible text, with formatting runs and
 * alignments recorded by position in that text. _read() cuts the input into tokens; control words
 * change the state in `_group` or add output, and text goes to `_target`, which is either the body
 * or a note's text. An opening brace saves `_group` and the closing one restores it, so fonts,
 * hiding, destinations and formatting end with their group. _flushRun() has to run before the
 * formatting changes, because it gives the text since `_runStart` to the run still in force. Notes
 * are gathered apart and follow the body at the end.
 */
#include "formats/rtfreader.h"

#include "formats/numberformat.h"
#include "formats/symbolfont.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace kestrova {

namespace {

// Control words that start a destination whose content is not body text. Fields show their
// result, lists their label (\listtext, \pntext), and notes are read apart.
constexpr std::array<std::string_view, 288> destinationWords = {
    "aftncn", "aftnsep", "aftnsepc", "annotation", "atnauthor", "atndate", "atnicn", "atnid",
    "atnparent", "atnref", "atntime", "atrfend", "atrfstart", "author", "background", "bkmkend",
    "bkmkstart", "blipuid", "buptim", "category", "colorschememapping", "comment",
    "company", "creatim", "datafield", "datastore", "defchp", "defpap", "do", "doccomm", "docvar",
    "dptxbxtext", "ebcend", "ebcstart", "factoidname", "falt", "fchars", "ffdeftext", "ffentrymcr",
    "ffexitmcr", "ffformat", "ffhelptext", "ffl", "ffname", "ffstattext", "file",
    "filetbl", "fldinst", "fldtype", "fname", "fontemb", "fontfile", "fonttbl",
    "footer", "footerf", "footerl", "footerr", "formfield", "ftncn", "ftnsep",
    "ftnsepc", "g", "generator", "gridtbl", "header", "headerf", "headerl", "headerr", "hl",
    "hlfr", "hlinkbase", "hlloc", "hlsrc", "hsv", "htmltag", "info", "keycode", "keywords",
    "latentstyles", "lchars", "levelnumbers", "leveltext", "lfolevel", "linkval", "list",
    "listlevel", "listname", "listoverride", "listoverridetable", "listpicture", "liststylename",
    "listtable", "lsdlockedexcept", "macc", "maccPr", "mailmerge", "maln", "malnScr",
    "manager", "margPr", "mbar", "mbarPr", "mbaseJc", "mbegChr", "mborderBox", "mborderBoxPr",
    "mbox", "mboxPr", "mchr", "mcount", "mctrlPr", "md", "mdeg", "mdegHide", "mden", "mdiff",
    "mdPr", "me", "mendChr", "meqArr", "meqArrPr", "mf", "mfName", "mfPr", "mfunc", "mfuncPr",
    "mgroupChr", "mgroupChrPr", "mgrow", "mhideBot", "mhideLeft", "mhideRight", "mhideTop",
    "mhtmltag", "mlim", "mlimloc", "mlimlow", "mlimlowPr", "mlimupp", "mlimuppPr", "mm",
    "mmaddfieldname", "mmath", "mmathPict", "mmathPr", "mmaxdist", "mmc", "mmcJc", "mmconnectstr",
    "mmconnectstrdata", "mmcPr", "mmcs", "mmdatasource", "mmheadersource", "mmmailsubject",
    "mmodso", "mmodsofilter", "mmodsofldmpdata", "mmodsomappedname", "mmodsoname",
    "mmodsorecipdata", "mmodsosort", "mmodsosrc", "mmodsotable", "mmodsoudl", "mmodsoudldata",
    "mmodsouniquetag", "mmPr", "mmquery", "mmr", "mnary", "mnaryPr", "mnoBreak", "mnum",
    "mobjDist", "moMath", "moMathPara", "moMathParaPr", "mopEmu", "mphant", "mphantPr", "mplcHide",
    "mpos", "mr", "mrad", "mradPr", "mrPr", "msepChr", "mshow", "mshp", "msPre", "msPrePr",
    "msSub", "msSubPr", "msSubSup", "msSubSupPr", "msSup", "msSupPr", "mstrikeBLTR", "mstrikeH",
    "mstrikeTLBR", "mstrikeV", "msub", "msubHide", "msup", "msupHide", "mtransp", "mtype",
    "mvertJc", "mvfmf", "mvfml", "mvtof", "mvtol", "mzeroAsc", "mzeroDesc", "mzeroWid",
    "nesttableprops", "nextfile", "nonesttables", "objalias", "objclass", "objdata", "object",
    "objname", "objsect", "objtime", "oldcprops", "oldpprops", "oldsprops", "oldtprops",
    "oleclsid", "operator", "panose", "password", "passwordhash", "pgp", "pgptbl", "picprop",
    "pict", "pn", "pnseclvl", "pntxta", "pntxtb", "printim", "private", "propname",
    "protend", "protstart", "protusertbl", "pxe", "result", "revtbl", "revtim", "rsidtbl", "rxe",
    "shp", "shpgrp", "shpinst", "shppict", "shprslt", "shptxt", "sn", "sp", "staticval",
    "stylesheet", "subject", "sv", "svb", "tc", "template", "themedata", "title", "txe", "ud",
    "upr", "userprops", "wgrffmtfilter", "windowcaption", "writereservation", "writereservhash",
    "xe", "xform", "xmlattrname", "xmlattrvalue", "xmlclose", "xmlname", "xmlnstbl", "xmlopen"
};

// Bounds the decoders kept for one document, since the input chooses the code page numbers.
constexpr size_t maxCodePages = 64;

// What a control word does; one look-up per word.
enum class WordAction : unsigned char {
    // Actions that are not formatting belong ahead of Bold: _controlWord() hands everything from
    // Bold on to _formatWord().
    Destination, Special, FontTable, Footnote, DocumentCodePage, DefaultFont, Font, FontCharset, FontCodePage,
    Plain, Hidden, UnicodeSkip, Unicode, NoteMark, Endnote, ListText, ColorTable, Red, Green, Blue,
    // Formatting; the order of _formatWord's switch.
    Bold, Italic, Underline, NoUnderline, Strike, Foreground, Background, ParagraphDefaults, AlignLeft, AlignCenter,
    AlignRight, AlignJustify
};

// An entry of the word table; `output` views a string literal and is empty for every action but
// Special.
struct Word
{
    WordAction action;
    // The output of a special character.
    std::u16string_view output;
};

// The table is built on the first call and shared by later ones. Its keys view string literals, so
// they stay valid after the local lists are gone. The look-up minds case, as names such as "mdPr"
// need.
const std::unordered_map<std::string_view, Word> &words()
{
    static const std::unordered_map<std::string_view, Word> map = [] {
        const std::unordered_map<std::string_view, std::u16string_view> specials = {
        {"par", u"\n"},         {"sect", u"\n\n"},     {"page", u"\n\n"},    {"line", u"\n"},
        {"tab", u"\t"},         {"emdash", u"\u2014"}, {"endash", u"\u2013"}, {"emspace", u"\u2003"},
        {"enspace", u"\u2002"}, {"qmspace", u"\u2005"}, {"bullet", u"\u2022"}, {"lquote", u"\u2018"},
        {"rquote", u"\u2019"},  {"ldblquote", u"\u201C"}, {"rdblquote", u"\u201D"},
        // A table cell, nested or not, ends its last paragraph, as cells of Word documents do.
        {"cell", u"\n"},       {"nestcell", u"\n"},
    };
        std::unordered_map<std::string_view, Word> all;
        for (const std::string_view word : destinationWords)
            all.emplace(word, Word{WordAction::Destination, {}});
        for (const auto &[word, output] : specials)
            all.emplace(word, Word{WordAction::Special, output});
        const std::pair<std::string_view, WordAction> actions[] = {
            {"fonttbl", WordAction::FontTable}, {"footnote", WordAction::Footnote},
            {"ansicpg", WordAction::DocumentCodePage}, {"deff", WordAction::DefaultFont}, {"f", WordAction::Font},
            {"fcharset", WordAction::FontCharset}, {"cpg", WordAction::FontCodePage}, {"plain", WordAction::Plain},
            {"v", WordAction::Hidden}, {"uc", WordAction::UnicodeSkip}, {"u", WordAction::Unicode},
            {"chftn", WordAction::NoteMark}, {"ftnalt", WordAction::Endnote}, {"listtext", WordAction::ListText},
            {"pntext", WordAction::ListText}, {"colortbl", WordAction::ColorTable}, {"red", WordAction::Red},
            {"green", WordAction::Green}, {"blue", WordAction::Blue}, {"b", WordAction::Bold},
            {"i", WordAction::Italic}, {"ul", WordAction::Underline}, {"uld", WordAction::Underline},
            {"uldb", WordAction::Underline}, {"uldash", WordAction::Underline}, {"ulth", WordAction::Underline},
            {"ulw", WordAction::Underline}, {"ulwave", WordAction::Underline}, {"ulnone", WordAction::NoUnderline},
            {"strike", WordAction::Strike}, {"striked", WordAction::Strike}, {"cf", WordAction::Foreground},
            {"highlight", WordAction::Background}, {"chcbpat", WordAction::Background}, {"cb", WordAction::Background},
            {"pard", WordAction::ParagraphDefaults}, {"ql", WordAction::AlignLeft}, {"qc", WordAction::AlignCenter},
            {"qr", WordAction::AlignRight}, {"qj", WordAction::AlignJustify}};
        // Assigning replaces an entry where emplace() would keep it. "fonttbl" is in
        // destinationWords too and would otherwise stay a skipped destination, leaving no font
        // names or code pages to decode with.
        for (const auto &[word, action] : actions)
            all[word] = Word{action, {}};
        return all;
    }();
    return map;
}

// Letters outside ASCII end a control word, so "\bé" is "\b" followed by the text "é".
bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Gives 0 to 15, or -1 for any other character, by which _read() tells a complete "\'hh" from a
// broken one.
int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Length in code units of the character at p: a surrogate pair counts as one character.
qsizetype characterLength(const char16_t *p, const char16_t *end)
{
    // `p` must be before `end`. An unpaired surrogate half counts as one character of length 1, so
    // the scan moves on in any case.
    return (QChar::isHighSurrogate(p[0]) && p + 1 < end && QChar::isLowSurrogate(p[1])) ? 2 : 1;
}

} // namespace

// `formatting` may be null when only the text is wanted. When _read() throws, `formatting` is left
// untouched.
QString RtfReader::read(const QString &text, ImportFormatting *formatting)
{
    RtfReader reader;
    QString result = reader._read(text);
    if (formatting)
        *formatting = std::move(reader._formatting);
    return result;
}

// A hand-written scanner equivalent to the tokenizer
//   \\([a-z]{1,32})(-?\d{1,10})?[ ]?|\\'([0-9a-f]{2})|\\([^a-z])|([{}])|[\r\n]+|(.)
// matched without regard to case (ASCII letters only), several times faster than a regex.
QString RtfReader::_read(const QString &text)
{
    if (text.isEmpty())
        return _out;
    // Only an estimate to save reallocations; the string grows when more than half of the input is
    // visible.
    _out.reserve(text.size() / 2);

    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = p + text.size();
    const char16_t *const begin = p;
    // At most 32 letters are stored and no terminator is written; the length travels in the
    // string_view.
    char word[33];

    while (p < end) {
        const char16_t c = *p;
        if (c == u'\\' && p + 1 < end) {
            const char16_t *q = p + 1;
            if (isAsciiLetter(*q)) {
                // Control word: up to 32 letters, an optional argument, one optional space.
                int length = 0;
                while (q < end && length < 32 && isAsciiLetter(*q))
                    word[length++] = char(*q++);
                bool hasArgument = false;
                bool negative = false;
                // Ten digits reach 9999999999, which does not fit in 32 bits.
                int64_t argument = 0;
                const char16_t *a = q;
                // A minus belongs to the word only when a digit follows: in "\b-x" the "-" stays
                // text.
                if (a < end && *a == u'-' && a + 1 < end && isDigit(a[1])) {
                    negative = true;
                    ++a;
                }
                if (a < end && isDigit(*a)) {
                    hasArgument = true;
                    int digits = 0;
                    // An eleventh digit is left in the input and read as text.
                    while (a < end && digits < 10 && isDigit(*a)) {
                        argument = argument * 10 + (*a++ - u'0');
                        ++digits;
                    }
                    if (negative)
                        argument = -argument;
                    q = a;
                }
                // Just one space belongs to the word; a second one is text.
                if (q < end && *q == u' ')
                    ++q;
                p = q;
                _controlWord(std::string_view(word, size_t(length)), hasArgument, argument);
                continue;
            }
            // A broken escape falls through to the control symbols: of "\'4x" the "\'" is dropped
            // there and "4x" is read as text.
            if (*q == u'\'' && q + 2 < end && hexValue(q[1]) >= 0 && hexValue(q[2]) >= 0) {
                p = q + 3;
                if (_curskip > 0)
                    --_curskip;
                else if (_visible())
                    _hexEscape(static_cast<unsigned char>(hexValue(q[1]) * 16 + hexValue(q[2])));
                continue;
            }
            // Control symbol.
            const char16_t symbol = *q;
            // A surrogate pair after the backslash is passed as a whole, so that its second half
            // does not turn up as text.
            p = q + characterLength(q, end);
            _curskip = 0;
            if (symbol == u'~') {
                if (_visible())
                    _target->append(u' ');
            } else if (symbol == u'{' || symbol == u'}' || symbol == u'\\') {
                if (_visible())
                    _target->append(QChar(symbol));
            } else if (symbol == u'\n' || symbol == u'\r') {
                // An escaped source line break counts as a paragraph break. Before "\r\n" the "\r"
                // gives the break and the "\n" is then passed over as a plain source line break,
                // so only one results.
                if (_visible())
                    _target->append(u'\n');
            } else if (symbol == u'*') {
                // Hides the rest of the group, unless \footnote, \fonttbl or \colortbl follows and
                // sets the destination anew.
                _group.destination = Destination::Skip;
            }
            continue;
        }
        if (c == u'{') {
            _openGroup();
            ++p;
            continue;
        }
        if (c == u'}') {
            _closeGroup(p - begin);
            ++p;
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            // Line breaks of the source are not text.
            while (p < end && (*p == u'\r' || *p == u'\n'))
                ++p;
            continue;
        }
        // One text character (a lone backslash at the very end included).
        const qsizetype length = characterLength(p, end);
        if (_curskip > 0) {
            --_curskip;
            p += length;
        } else if (_visible() && !_labelStarting && !_leadBytePending && !_symbolFont()) {
            // Plain text up to the next token is appended at once.
            const char16_t *const run = p;
            // The first character is taken untested. A lone backslash at the very end would stop
            // the loop below at once, and the scan would never move on.
            p += length;
            while (p < end && *p != u'\\' && *p != u'{' && *p != u'}' && *p != u'\r' && *p != u'\n')
                ++p;
            _target->append(QStringView(run, p - run));
        } else {
            // Tables, list labels, pending lead bytes and symbol fonts need each character looked
            // at singly; hidden and skipped text comes here too and is dropped.
            _text(QStringView(p, length));
            p += length;
        }
    }
    // Groups may still be open at the end, so the last run and paragraph are recorded here. This
    // comes before the notes are appended, which would otherwise take on the body's last
    // formatting.
    _flushRun();
    _alignLastParagraph();
    if (!_scriptNotes.isEmpty())
        _out.append(_scriptNotes.text(_out.endsWith(u'\n')));
    return std::move(_out);
}

void RtfReader::_openGroup()
{
    if (_stack.size() >= size_t(maxGroupDepth))
        throw std::runtime_error("Unsupported RTF: groups nested deeper than " + std::to_string(maxGroupDepth)
                                 + " levels");
    // The new group goes on with a copy of its parent's state. As the formatting stays the same,
    // no run has to be flushed here.
    _stack.push_back(_group);
    _curskip = 0;
}

void RtfReader::_closeGroup(qsizetype offset)
{
    if (_stack.empty())
        throw std::runtime_error("Unexpected \"}\" without an open group at offset " + std::to_string(offset)
                                 + " of the RTF text");
    // The run must be recorded while `_group` still holds the formatting its text was written in.
    _flushRun();
    // Closing the outermost group loses its alignment, which a last paragraph without \par still
    // needs.
    if (_stack.size() == 1)
        _alignLastParagraph();
    // Inner groups inherit the note's index, so it differs from the restored one only when the
    // closing group is the one that opened the note.
    const int note = _group.note;
    _group = _stack.back();
    _stack.pop_back();
    _curskip = 0;
    _labelStarting = false;
    if (note != _group.note) {
        // The note's group ends: its kind is known now, and so its number.
        Note &closed = _notes[size_t(note)];
        // A note with no \chftn waiting before it is listed under "*", and nothing is inserted
        // into the body.
        QString mark = QStringLiteral("*");
        if (closed.markAt >= 0) {
            // Footnotes and endnotes are counted apart: after three footnotes the first endnote is
            // still "i" and the next footnote "4".
            mark = closed.endnote ? NumberFormat::text(++_endnotes, u"lowerRoman")
                                  : NumberFormat::text(++_footnotes, u"decimal");
            const qsizetype at = qMin(closed.markAt, _out.size());
            _out.insert(at, mark);
            // Runs and alignments are recorded by position, so `_formatting` has to learn of the
            // characters inserted into `_out`.
            _formatting.insert(at, mark.size());
            // The insertion made `_out` longer. With the old start, a mark "1" inserted at the end
            // of a 10-character body would be counted into the next run.
            _runStart = _out.size();
        }
        _scriptNotes.add(mark, closed.text);
        // The entry itself stays, because groups refer to notes by index; only its text, already
        // handed on, is released.
        closed.text.clear();
        _setTarget();
    }
}

// Must follow each change of `_group.note`; otherwise text would go on into the note just closed,
// or a note's text into the body.
void RtfReader::_setTarget()
{
    _target = _group.note >= 0 ? &_notes[size_t(_group.note)].text : &_out;
}

// Gives the body text since `_runStart` to the current run and starts the next one at the end. In
// "ab{\b cd}" the \b closes 0 to 2, which is plain and not recorded, and the brace records 2 to 4
// as bold. Text of notes does not lengthen `_out` and so gets no run.
void RtfReader::_flushRun()
{
    if (_out.size() > _runStart && !_group.run.isPlain())
        _formatting.addRun(_runStart, _out.size(), _group.run);
    _runStart = _out.size();
}

// Serves a paragraph that no \par has ended. A body ending in a line break has no such paragraph,
// and left is the default that needs no record.
void RtfReader::_alignLastParagraph()
{
    if (_group.alignment != Qt::AlignLeft && !_out.isEmpty() && !_out.endsWith(u'\n'))
        _formatting.addAlignment(_out.size(), _group.alignment);
}

void RtfReader::_formatWord(int action, bool hasArgument, int64_t argument)
{
    // The text up to here was written in the old formatting and has to be recorded before the run
    // changes.
    _flushRun();
    // "\b" and "\b1" switch on, "\b0" switches off.
    const bool on = !hasArgument || argument != 0;
    // An index outside the table gives an invalid QColor, just like an empty entry, and so means
    // the reader's own colour.
    const auto color = [this](int64_t index) {
        return index >= 0 && index < int64_t(_colors.size()) ? _colors[size_t(index)] : QColor();
    };
    ImportFormatting::Run &run = _group.run;
    switch (WordAction(action)) {
    case WordAction::Bold:
        run.bold = on;
        break;
    case WordAction::Italic:
        run.italic = on;
        break;
    case WordAction::Underline:
        run.underline = on;
        break;
    case WordAction::NoUnderline:
        run.underline = false;
        break;
    case WordAction::Strike:
        run.strike = on;
        break;
    case WordAction::Foreground:
        run.color = color(argument);
        break;
    case WordAction::Background:
        run.background = color(argument);
        break;
    // \pard resets paragraph properties, so bold, colours and other character formatting stay as
    // they are.
    case WordAction::ParagraphDefaults:
    case WordAction::AlignLeft:
        _group.alignment = Qt::AlignLeft;
        break;
    case WordAction::AlignCenter:
        _group.alignment = Qt::AlignHCenter;
        break;
    case WordAction::AlignRight:
        _group.alignment = Qt::AlignRight;
        break;
    case WordAction::AlignJustify:
        _group.alignment = Qt::AlignJustify;
        break;
    default:
        break;
    }
}

void RtfReader::_controlWord(std::string_view name, bool hasArgument, int64_t argument)
{
    _curskip = 0;
    // A control word between the two bytes of a character breaks the pair, so the waiting first
    // byte is given up.
    _dropLeadByte();
    const auto found = words().find(name);
    // An unknown word is passed over, but the text of its group still counts unless a "\*" came
    // before it.
    if (found == words().end())
        return;
    const Word &word = found->second;
    if (_group.destination == Destination::FontTable) {
        // The font table names each font and the code page of its text.
        if (word.action == WordAction::Font) {
            // Creates the entry when it is new; the words and characters that follow fill it until
            // the next \f.
            _definedFont = &_fonts[int(argument)];
            // The table has changed, so a remembered look-up, including one that found no font,
            // may no longer hold.
            _cachedFontNumber = noFont;
        } else if (_definedFont && word.action == WordAction::FontCharset) {
            // A code page given by \cpg outranks the charset in either order: the charset is taken
            // only while no code page is set, and \cpg overwrites it.
            if (_definedFont->codePage <= 0)
                _definedFont->codePage = CodePageDecoder::codePageOfCharset(int(argument));
        } else if (_definedFont && word.action == WordAction::FontCodePage) {
            _definedFont->codePage = int(argument);
        } else if (word.action == WordAction::Destination) {
            // Keeps the text of inner groups such as \falt and \panose out of the font's name.
            _group.destination = Destination::Skip;
        }
        return;
    }
    if (_group.destination == Destination::ColorTable) {
        // Keeps components within what a QColor accepts: "\red300" counts as 255.
        const int component = int(std::clamp<int64_t>(argument, 0, 255));
        if (word.action == WordAction::Red)
            _red = component;
        else if (word.action == WordAction::Green)
            _green = component;
        else if (word.action == WordAction::Blue)
            _blue = component;
        return;
    }
    // These words also work inside skipped groups, which lets a table or note start after "\*";
    // the words after the destination test below do not.
    switch (word.action) {
    case WordAction::Destination:
        _group.destination = Destination::Skip;
        return;
    case WordAction::ColorTable:
        _group.destination = Destination::ColorTable;
        return;
    case WordAction::FontTable:
        _group.destination = Destination::FontTable;
        return;
    case WordAction::Footnote:
        // "{\*\footnote" is written as well: the star does not hide a note.
        _group.destination = _stack.empty() ? Destination::Body : _stack.back().destination;
        // A note inside a note opens no second one; its text joins the outer note. Inside a
        // skipped group the note stays skipped as well.
        if (_group.destination == Destination::Body && _group.note < 0) {
            // The note takes over the position of the waiting \chftn, which is then cleared so
            // that a later note without a mark does not claim it too.
            _notes.push_back({QString(), _pendingMark});
            _pendingMark = -1;
            _group.note = int(_notes.size() - 1);
            _setTarget();
        }
        return;
    case WordAction::DocumentCodePage:
        _documentCodePage = int(argument);
        return;
    case WordAction::DefaultFont:
        _defaultFont = int(argument);
        return;
    default:
        break;
    }
    // In skipped groups the remaining words have no effect, so a \par inside \info adds no line.
    if (_group.destination != Destination::Body)
        return;
    switch (word.action) {
    case WordAction::Font:
        _group.font = int(argument);
        break;
    // \plain resets character properties, hidden text among them, but leaves the alignment, which
    // belongs to the paragraph.
    case WordAction::Plain:
        _flushRun();
        _group.font = _defaultFont;
        _group.hidden = false;
        _group.run = {};
        break;
    case WordAction::Hidden:
        _group.hidden = !hasArgument || argument != 0;
        break;
    case WordAction::UnicodeSkip:
        _group.ucskip = hasArgument ? argument : 0;
        break;
    case WordAction::Unicode:
        // A negative argument is a 16-bit code unit written as a signed number: -3 becomes 65533,
        // U+FFFD.
        if (!_group.hidden)
            _appendCodePoint(argument < 0 ? argument + 65536 : argument);
        // Set after the reset at the top of this method. The next control word or brace clears it,
        // so a fallback shorter than announced does not cost later text.
        _curskip = _group.ucskip;
        break;
    case WordAction::Special:
        if (!_group.hidden) {
            // Recorded before the break is appended, so the position is the end of the paragraph's
            // own text. Only the body's paragraphs carry an alignment, and left needs no record.
            if (name == "par" && _target == &_out && _group.alignment != Qt::AlignLeft)
                _formatting.addAlignment(_out.size(), _group.alignment);
            _target->append(QStringView(word.output));
        }
        break;
    case WordAction::NoteMark:
        // A note's own mark is ours to write; a mark in the text waits for its note's number.
        if (_group.note < 0 && !_group.hidden)
            _pendingMark = _out.size();
        break;
    case WordAction::Endnote:
        if (_group.note >= 0)
            _notes[size_t(_group.note)].endnote = true;
        break;
    case WordAction::ListText:
        // Some writers put a blank before the label; the label starts the line.
        _labelStarting = true;
        break;
    default:
        // Other actions that get here, such as \red outside a colour table, have no effect.
        if (word.action >= WordAction::Bold)
            _formatWord(int(word.action), hasArgument, argument);
        break;
    }
}

// Without the reset, the decoder would join the abandoned first byte to the next byte it is given.
// `_lastDecoder` is set whenever a byte is pending, since _hexEscape() fetches the decoder before
// it sets the flag.
void RtfReader::_dropLeadByte()
{
    if (_leadBytePending) {
        _lastDecoder->reset();
        _leadBytePending = false;
    }
}

const RtfReader::Font *RtfReader::_font() const
{
    // Text without a font of its own is in the default font.
    const int number = _group.font >= 0 ? _group.font : _defaultFont;
    // The font is asked for with each stretch of text, so the last answer is kept, even when it is
    // null for a number the table lacks. _controlWord() invalidates it when the font table
    // changes.
    if (number != _cachedFontNumber) {
        const auto found = _fonts.constFind(number);
        _cachedFont = found == _fonts.constEnd() ? nullptr : &*found;
        _cachedFontNumber = number;
    }
    return _cachedFont;
}

bool RtfReader::_symbolFont() const
{
    const Font *font = _font();
    // -1 marks a font whose bytes pick symbols rather than letters of a code page.
    return font && font->codePage == -1;
}

CodePageDecoder &RtfReader::_decoder(int codePage)
{
    // There is one decoder per code page and it keeps its state, so the second byte of a pair
    // reaches the decoder that holds the first.
    if (_lastDecoder && codePage == _lastCodePage)
        return *_lastDecoder;
    // Real documents use a handful; a file naming thousands gets the default for the rest.
    if (_decoders.size() >= maxCodePages && !_decoders.count(codePage))
        codePage = 1252;
    std::unique_ptr<CodePageDecoder> &decoder = _decoders[codePage];
    if (!decoder)
        decoder = std::make_unique<CodePageDecoder>(codePage);
    // The decoder is owned through a unique_ptr, so its address stays valid when `_decoders`
    // grows.
    _lastDecoder = decoder.get();
    _lastCodePage = codePage;
    return *decoder;
}

void RtfReader::_hexEscape(unsigned char byte)
{
    const Font *font = _font();
    const int fontCodePage = font ? font->codePage : 0;
    if (fontCodePage == -1) {
        const char32_t glyph = SymbolFont::toUnicode(font->name, byte);
        // An answer equal to the byte is taken as no mapping, and the byte is then decoded as
        // ordinary text.
        if (glyph != byte) {
            _target->append(QString::fromUcs4(&glyph, 1));
            return;
        }
    }
    // Without a positive code page from the font, which includes symbol fonts and missing ones,
    // the document's code page applies.
    CodePageDecoder &decoder = _decoder(fontCodePage > 0 ? fontCodePage : _documentCodePage);
    const qsizetype before = _target->size();
    decoder.decode(byte, *_target);
    // No output means that the decoder holds the first byte of a pair. In code page 932 "\'82"
    // adds nothing, and "\'a0" then completes one hiragana.
    _leadBytePending = _target->size() == before;
}

void RtfReader::_text(QStringView character)
{
    // The tables come ahead of the visibility test, because their characters are needed though
    // they are never shown.
    if (_group.destination == Destination::ColorTable) {
        if (character == u";") {
            // An entry without components is the reader's own colour.
            _colors.push_back(_red < 0 && _green < 0 && _blue < 0
                                  ? QColor()
                                  : QColor(std::max(_red, 0), std::max(_green, 0), std::max(_blue, 0)));
            // -1 stands for a component not given, so "\red255;" yields 255, 0, 0, and the next
            // entry starts afresh.
            _red = _green = _blue = -1;
        }
        return;
    }
    if (_group.destination == Destination::FontTable) {
        // The name ends at the first ";", and characters after it are ignored.
        if (_definedFont && !_definedFont->named) {
            if (character == u";")
                _definedFont->named = true;
            else
                _definedFont->name.append(character);
        }
        return;
    }
    if (!_visible())
        return;
    if (_labelStarting) {
        if (character == u" ")
            return;
        _labelStarting = false;
    }
    if (_leadBytePending) {
        // The trail byte of a double-byte character may be written as plain text.
        if (character.size() == 1 && character[0].unicode() < 0x80) {
            // In code page 932 "\'83A" is the byte pair 0x83 0x41, a single katakana.
            _hexEscape(static_cast<unsigned char>(character[0].unicode()));
            return;
        }
        // A character outside ASCII cannot be the awaited byte, so the half character is dropped
        // and this one stands for itself.
        _dropLeadByte();
    }
    const Font *font = _font();
    // A surrogate pair is real Unicode text already and is appended unchanged below, even in a
    // symbol font.
    if (font && font->codePage == -1 && character.size() == 1) {
        const char32_t glyph = SymbolFont::toUnicode(font->name, character[0].unicode());
        _target->append(QString::fromUcs4(&glyph, 1));
        return;
    }
    _target->append(character);
}

void RtfReader::_appendCodePoint(int64_t code)
{
    if (code >= 0 && code <= 0xFFFF) {
        if (SymbolFont::isPrivateUse(char32_t(code))) {
            // Symbol fonts' glyphs written at their private-use code points.
            const Font *font = _font();
            const char32_t glyph
                = SymbolFont::toUnicode(font ? QStringView(font->name) : QStringView(), char32_t(code));
            _target->append(QString::fromUcs4(&glyph, 1));
            return;
        }
        // Surrogate halves arrive as two \u words (as Word writes them) and pair up here.
        _target->append(QChar(char16_t(code)));
    } else if (code <= 0x10FFFF && code > 0) {
        const char32_t c = char32_t(code);
        _target->append(QChar(QChar::highSurrogate(c)));
        _target->append(QChar(QChar::lowSurrogate(c)));
    } else {
        // Numbers that are no code point, such as 9999999999, still leave a visible character in
        // the text.
        _target->append(QChar(QChar::ReplacementCharacter));
    }
}

} // namespace kestrova

#include "formats/rtfhelper.h"

#include "formats/plaintexthelper.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kestrova {

namespace {

// Control words that start a destination whose content is not body text.
constexpr std::array<std::string_view, 294> destinationWords = {
    "aftncn", "aftnsep", "aftnsepc", "annotation", "atnauthor", "atndate", "atnicn", "atnid",
    "atnparent", "atnref", "atntime", "atrfend", "atrfstart", "author", "background", "bkmkend",
    "bkmkstart", "blipuid", "buptim", "category", "colorschememapping", "colortbl", "comment",
    "company", "creatim", "datafield", "datastore", "defchp", "defpap", "do", "doccomm", "docvar",
    "dptxbxtext", "ebcend", "ebcstart", "factoidname", "falt", "fchars", "ffdeftext", "ffentrymcr",
    "ffexitmcr", "ffformat", "ffhelptext", "ffl", "ffname", "ffstattext", "field", "file",
    "filetbl", "fldinst", "fldrslt", "fldtype", "fname", "fontemb", "fontfile", "fonttbl",
    "footer", "footerf", "footerl", "footerr", "footnote", "formfield", "ftncn", "ftnsep",
    "ftnsepc", "g", "generator", "gridtbl", "header", "headerf", "headerl", "headerr", "hl",
    "hlfr", "hlinkbase", "hlloc", "hlsrc", "hsv", "htmltag", "info", "keycode", "keywords",
    "latentstyles", "lchars", "levelnumbers", "leveltext", "lfolevel", "linkval", "list",
    "listlevel", "listname", "listoverride", "listoverridetable", "listpicture", "liststylename",
    "listtable", "listtext", "lsdlockedexcept", "macc", "maccPr", "mailmerge", "maln", "malnScr",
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
    "pict", "pn", "pnseclvl", "pntext", "pntxta", "pntxtb", "printim", "private", "propname",
    "protend", "protstart", "protusertbl", "pxe", "result", "revtbl", "revtim", "rsidtbl", "rxe",
    "shp", "shpgrp", "shpinst", "shppict", "shprslt", "shptxt", "sn", "sp", "staticval",
    "stylesheet", "subject", "sv", "svb", "tc", "template", "themedata", "title", "txe", "ud",
    "upr", "userprops", "wgrffmtfilter", "windowcaption", "writereservation", "writereservhash",
    "xe", "xform", "xmlattrname", "xmlattrvalue", "xmlclose", "xmlname", "xmlnstbl", "xmlopen"
};

const std::unordered_set<std::string_view> &destinations()
{
    static const std::unordered_set<std::string_view> set(destinationWords.begin(), destinationWords.end());
    return set;
}

const std::unordered_map<std::string_view, std::u16string_view> &specialCharacters()
{
    static const std::unordered_map<std::string_view, std::u16string_view> map = {
        {"par", u"\n"},         {"sect", u"\n\n"},     {"page", u"\n\n"},    {"line", u"\n"},
        {"tab", u"\t"},         {"emdash", u"\u2014"}, {"endash", u"\u2013"}, {"emspace", u"\u2003"},
        {"enspace", u"\u2002"}, {"qmspace", u"\u2005"}, {"bullet", u"\u2022"}, {"lquote", u"\u2018"},
        {"rquote", u"\u2019"},  {"ldblquote", u"\u201C"}, {"rdblquote", u"\u201D"},
    };
    return map;
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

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
    return (QChar::isHighSurrogate(p[0]) && p + 1 < end && QChar::isLowSurrogate(p[1])) ? 2 : 1;
}

void appendCodePoint(QString &out, int64_t code)
{
    if (code >= 0 && code <= 0xFFFF) {
        // Surrogate halves arrive as two \u words (as Word writes them) and pair up here.
        out.append(QChar(char16_t(code)));
    } else if (code <= 0x10FFFF && code > 0) {
        const char32_t c = char32_t(code);
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    } else {
        out.append(QChar(QChar::ReplacementCharacter));
    }
}

} // namespace

QString RtfHelper::getDocumentData(const QString &text)
{
    return PlainTextHelper::contentFromText(_getLines(text));
}

// A hand-written scanner equivalent to the tokenizer
//   \\([a-z]{1,32})(-?\d{1,10})?[ ]?|\\'([0-9a-f]{2})|\\([^a-z])|([{}])|[\r\n]+|(.)
// matched without regard to case (ASCII letters only), several times faster than a regex.
QString RtfHelper::_getLines(const QString &text)
{
    QString out;
    if (text.isEmpty())
        return out;
    out.reserve(text.size() / 2);

    std::vector<_StackEntry> stack;
    bool ignore = false;
    int64_t ucskip = 1;
    int64_t curskip = 0;
    const auto &destinationSet = destinations();
    const auto &specials = specialCharacters();

    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = p + text.size();
    const char16_t *const begin = p;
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
                const std::string_view name(word, size_t(length));
                bool hasArgument = false;
                bool negative = false;
                int64_t argument = 0;
                const char16_t *a = q;
                if (a < end && *a == u'-' && a + 1 < end && isDigit(a[1])) {
                    negative = true;
                    ++a;
                }
                if (a < end && isDigit(*a)) {
                    hasArgument = true;
                    int digits = 0;
                    while (a < end && digits < 10 && isDigit(*a)) {
                        argument = argument * 10 + (*a++ - u'0');
                        ++digits;
                    }
                    if (negative)
                        argument = -argument;
                    q = a;
                }
                if (q < end && *q == u' ')
                    ++q;
                p = q;

                curskip = 0;
                if (destinationSet.count(name)) {
                    ignore = true;
                } else if (ignore) {
                    // inside an ignored destination
                } else if (const auto special = specials.find(name); special != specials.end()) {
                    out.append(QStringView(special->second));
                } else if (name == "uc") {
                    ucskip = hasArgument ? argument : 0;
                } else if (name == "u") {
                    appendCodePoint(out, argument < 0 ? argument + 65536 : argument);
                    curskip = ucskip;
                }
                continue;
            }
            if (*q == u'\'' && q + 2 < end && hexValue(q[1]) >= 0 && hexValue(q[2]) >= 0) {
                // Hex escape: the byte value is taken as the code point itself.
                p = q + 3;
                if (curskip > 0)
                    --curskip;
                else if (!ignore)
                    out.append(QChar(char16_t(hexValue(q[1]) * 16 + hexValue(q[2]))));
                continue;
            }
            // Control symbol.
            const char16_t symbol = *q;
            p = q + characterLength(q, end);
            curskip = 0;
            if (symbol == u'~') {
                if (!ignore)
                    out.append(u' ');
            } else if (symbol == u'{' || symbol == u'}' || symbol == u'\\') {
                if (!ignore)
                    out.append(QChar(symbol));
            } else if (symbol == u'\n' || symbol == u'\r') {
                if (!ignore)
                    out.append(u'\n');
            } else if (symbol == u'*') {
                ignore = true;
            }
            continue;
        }
        if (c == u'{') {
            if (stack.size() >= size_t(maxGroupDepth))
                throw std::runtime_error("Unsupported RTF: groups nested deeper than "
                                         + std::to_string(maxGroupDepth) + " levels");
            stack.push_back({ucskip, ignore});
            curskip = 0;
            ++p;
            continue;
        }
        if (c == u'}') {
            if (stack.empty())
                throw std::runtime_error("Unexpected \"}\" without an open group at offset "
                                         + std::to_string(p - begin) + " of the RTF text");
            ucskip = stack.back().ucskip;
            ignore = stack.back().ignore;
            stack.pop_back();
            curskip = 0;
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
        if (curskip > 0)
            --curskip;
        else if (!ignore)
            out.append(QStringView(p, length));
        p += length;
    }
    return out;
}

QString RtfHelper::writeDocumentData(const QStringList &lines)
{
    QString out = QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\pard\n");
    for (const QString &line : lines) {
        for (const QChar c : line) {
            const char16_t u = c.unicode();
            if (u == u'\\' || u == u'{' || u == u'}') {
                out.append(u'\\');
                out.append(c);
            } else if (u < 0x80) {
                out.append(c);
            } else {
                // RTF's \u argument is a signed 16-bit number.
                out.append(QStringLiteral("\\u"));
                out.append(QString::number(int16_t(u)));
                out.append(u'?');
            }
        }
        out.append(QStringLiteral("\\par\n"));
    }
    out.append(u'}');
    return out;
}

} // namespace kestrova

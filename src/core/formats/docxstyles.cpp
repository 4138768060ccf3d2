/*
 * Turns a styles part into a table of styles keyed by id and answers questions about hiding,
 * alignment, numbering and run format by following basedOn links. The nested reader fills the
 * table and the document defaults while it tracks the open elements by kind, since the same
 * element name means different things in different places. Once reading is over, the run format of
 * each style is resolved in one pass; the other properties are looked up through _walk() on
 * demand. An unset optional means that no style in the chain says anything, which leaves the
 * decision to the caller.
 */
#include "formats/docxstyles.h"

#include "formats/ooxmlpartreader.h"
#include "formats/ooxmlscanner.h"
#include "formats/ooxmlvalues.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace kestrova {

namespace {

// Longer chains are cycles or damage; Word allows far fewer.
constexpr int maxChainLength = 64;

// The colours Word's highlight names.
QColor highlightColor(std::string_view name)
{
    // QColor's constructor from a QRgb ignores the alpha byte, so the values can omit it and still
    // give opaque colours.
    static const std::pair<std::string_view, QRgb> colors[] = {
        {"black", 0x000000},     {"blue", 0x0000ff},       {"cyan", 0x00ffff},        {"green", 0x00ff00},
        {"magenta", 0xff00ff},   {"red", 0xff0000},        {"yellow", 0xffff00},      {"white", 0xffffff},
        {"darkBlue", 0x000080},  {"darkCyan", 0x008080},   {"darkGreen", 0x008000},   {"darkMagenta", 0x800080},
        {"darkRed", 0x800000},   {"darkYellow", 0x808000}, {"darkGray", 0x808080},    {"lightGray", 0xc0c0c0},
    };
    for (const auto &[known, rgb] : colors) {
        if (known == name)
            return QColor(rgb);
    }
    // An unknown name gives an invalid colour, which readRunProperty() still stores as a set
    // value.
    return QColor();
}

} // namespace

// Reads a styles part's events into the styles.
class DocxStyles::_Reader : public OoxmlPartReader
{
public:
    explicit _Reader(DocxStyles &styles)
        : _styles(styles)
    {
    }

    // Classifies the element by its name and the kinds already open, stores what it says, then
    // pushes its kind for end() to pop. Elements without a meaning here are pushed as Other, which
    // keeps _path as deep as the XML: a run property inside a table style's conditional block is
    // then not taken for the style's own.
    void start(std::string_view qualifiedName, OoxmlScanner::Attributes attributes) override
    {
        const std::string_view name = OoxmlScanner::localName(qualifiedName);
        const std::string_view value = OoxmlScanner::value(attributes, "val");
        const size_t depth = _path.size();
        Kind kind = Kind::Other;
        if (depth == 1 && name == "style") {
            kind = Kind::Style;
            const QString id = text(OoxmlScanner::value(attributes, "styleId"));
            // operator[] creates the entry, and a repeated id continues the same one. The pointer
            // stays good because a style opens only directly below the root, so no other can be
            // inserted until end() has cleared it.
            _style = &_styles._styles[id];
            const std::string_view isDefault = OoxmlScanner::value(attributes, "default");
            // Styles of other types can be defaults too and are passed over. With several default
            // paragraph styles the last one wins.
            if (OoxmlScanner::value(attributes, "type") == "paragraph" && !isDefault.empty()
                && OoxmlValues::isOn(isDefault))
                _styles._defaultParagraphStyle = id;
        } else if (depth == 1 && name == "docDefaults") {
            kind = Kind::DocDefaults;
        } else if (name == "rPr" || name == "rPrDefault" || name == "pPr" || name == "numPr"
                   || name == "pPrDefault") {
            kind = name == "rPr" ? Kind::RunProperties : name == "pPr" ? Kind::ParagraphProperties
                 : name == "numPr" ? Kind::NumberingProperties : name == "pPrDefault" ? Kind::ParagraphDefaults
                 : Kind::RunDefaults;
        } else if (_style && depth == 2 && name == "basedOn") {
            _style->basedOn = text(value);
        } else if (name == "vanish" || name == "specVanish") {
            // Only a vanish in the style's own rPr counts. One in pPr/rPr concerns the paragraph
            // mark, and at() rejects it because its path is one longer.
            if (_style && at({Kind::Style, Kind::RunProperties}))
                _style->hidden = OoxmlValues::isOn(value);
            else if (at({Kind::DocDefaults, Kind::RunDefaults, Kind::RunProperties}))
                _styles._hiddenByDefault = OoxmlValues::isOn(value);
        } else if (name == "jc" && (at({Kind::Style, Kind::ParagraphProperties})
                                     || at({Kind::DocDefaults, Kind::ParagraphDefaults, Kind::ParagraphProperties}))) {
            (_style ? _style->alignment : _styles._defaultAlignment) = alignmentOf(value);
        } else if (_style && at({Kind::Style, Kind::RunProperties})) {
            readRunProperty(name, attributes, _style->run);
        } else if (!_style && at({Kind::DocDefaults, Kind::RunDefaults, Kind::RunProperties})) {
            readRunProperty(name, attributes, _styles._defaultRun);
        } else if (_style && (name == "numId" || name == "ilvl")
                   && at({Kind::Style, Kind::ParagraphProperties, Kind::NumberingProperties})) {
            (name == "numId" ? _style->numId : _style->level) = OoxmlValues::number(value, 0);
        }
        _path.push_back(kind);
    }

    void end() override
    {
        if (!_path.empty()) {
            // With the pointer cleared, start() can tell a style's properties from those of the
            // document defaults.
            if (_path.back() == Kind::Style)
                _style = nullptr;
            _path.pop_back();
        }
    }

private:
    enum class Kind : unsigned char {
        Style, DocDefaults, RunDefaults, ParagraphDefaults, RunProperties, ParagraphProperties, NumberingProperties,
        Other
    };

    // Whether the open elements below the root are exactly `kinds`.
    bool at(std::initializer_list<Kind> kinds) const
    {
        // The first entry is the root, hence the + 1 on both sides. For Style and RunProperties
        // the path must hold exactly 3 entries, so deeper nesting does not match.
        return _path.size() == kinds.size() + 1 && std::equal(kinds.begin(), kinds.end(), _path.begin() + 1);
    }

    DocxStyles &_styles;
    Style *_style = nullptr;
    std::vector<Kind> _path;
};

DocxStyles::DocxStyles(const QByteArray &xml)
{
    OoxmlPartReader::readPart<_Reader>(xml, QStringLiteral("styles"), *this);
    // Needs the complete table, since a style may be based on one that appears later in the part.
    _resolveRuns();
}

void DocxStyles::_resolveRuns()
{
    for (auto style = _styles.begin(); style != _styles.end(); ++style) {
        ImportFormatting::Run run;
        _walk(style.key(), [&run](const Style &base) {
            // The walk starts at the style itself, so what a nearer style sets is in place before
            // its bases are asked. It reads each base's own `run`, not `resolvedRun`, so the order
            // in which the hash is traversed does not matter.
            run.inherit(base.run);
            return false;
        });
        style->resolvedRun = run;
    }
}

std::optional<Qt::Alignment> DocxStyles::alignment(const QString &styleId) const
{
    std::optional<Qt::Alignment> result;
    _walk(styleId, [&result](const Style &style) {
        // A style without an alignment passes the question on to its base; the first one that has
        // it ends the walk.
        result = style.alignment;
        return result.has_value();
    });
    return result;
}

bool DocxStyles::readRunProperty(std::string_view localName, OoxmlScanner::Attributes attributes,
                                 ImportFormatting::Run &run)
{
    const std::string_view value = OoxmlScanner::value(attributes, "val");
    // The invalid QColor() is still a set value, so "auto" is told apart from a colour that was
    // never mentioned.
    const auto color = [](std::string_view hex) -> std::optional<QColor> {
        // "auto" and damaged values leave the colour to the reader.
        if (hex.size() != 6 || hex == "auto")
            return QColor();
        return QColor(QLatin1String("#") + QString::fromLatin1(hex.data(), qsizetype(hex.size())));
    };
    // The length picks the few candidates first, which keeps the string comparisons low for the
    // many elements that are none of them.
    switch (localName.size()) {
    case 1:
        // For "u", any value but "none" underlines, whatever its line style, and so does an empty
        // one.
        if (localName == "b")
            run.bold = OoxmlValues::isOn(value);
        else if (localName == "i")
            run.italic = OoxmlValues::isOn(value);
        else if (localName == "u")
            run.underline = value != "none";
        else
            return false;
        return true;
    case 3:
        if (localName != "shd")
            return false;
        // Highlight wins over shading in either order: shading fills only an unset background,
        // while the highlight case overwrites it. Even highlight "none" leaves the background set,
        // so a later fill is ignored.
        if (const std::string_view fill = OoxmlScanner::value(attributes, "fill"); !fill.empty() && !run.background)
            run.background = color(fill);
        return true;
    case 5:
        if (localName != "color")
            return false;
        run.color = color(value);
        return true;
    case 6:
    case 7:
        if (localName == "strike" || localName == "dstrike")
            run.strike = OoxmlValues::isOn(value);
        else
            return false;
        return true;
    case 9:
        if (localName != "highlight")
            return false;
        run.background = value == "none" ? QColor() : highlightColor(value);
        return true;
    default:
        return false;
    }
}

std::optional<Qt::Alignment> DocxStyles::alignmentOf(std::string_view value)
{
    if (value == "center")
        return Qt::AlignHCenter;
    // "end" is taken as right, and "start" below as left, whatever the direction of the text.
    if (value == "right" || value == "end")
        return Qt::AlignRight;
    if (value == "both" || value == "distribute")
        return Qt::AlignJustify;
    if (value == "left" || value == "start")
        return Qt::AlignLeft;
    // Unset rather than left, so that callers go on to the style or the document defaults.
    return std::nullopt;
}

// Goes on until `visit` returns true, an id is empty or unknown, or the limit is reached. With A
// based on B and B on A, a visitor that does not stop sees A, B, A and so on, 64 visits in all, so
// it has to bear seeing a style again.
template<typename Visit>
void DocxStyles::_walk(const QString &styleId, Visit visit) const
{
    QString id = styleId;
    for (int i = 0; i < maxChainLength && !id.isEmpty(); ++i) {
        const auto found = _styles.constFind(id);
        if (found == _styles.constEnd() || visit(*found))
            return;
        id = found->basedOn;
    }
}

std::optional<bool> DocxStyles::_hidden(const QString &styleId) const
{
    std::optional<bool> result;
    _walk(styleId, [&result](const Style &style) {
        // An explicit "not hidden" is a value too and ends the walk, so it overrides a base that
        // hides.
        result = style.hidden;
        return result.has_value();
    });
    return result;
}

std::optional<DocxStyles::Numbering> DocxStyles::_numbering(const QString &styleId) const
{
    std::optional<int> numId;
    std::optional<int> level;
    // Number and level are gathered independently, each from the nearest style that sets it. A
    // style with only level 1, based on one with numId 5 and level 0, gives numId 5 at level 1.
    _walk(styleId.isEmpty() ? _defaultParagraphStyle : styleId, [&](const Style &style) {
        if (!level)
            level = style.level;
        if (!numId)
            numId = style.numId;
        return numId && level;
    });
    // A level alone numbers nothing. A numId of 0 is passed on as found; the text collector takes
    // it as no numbering.
    if (!numId)
        return std::nullopt;
    return Numbering{*numId, level};
}

} // namespace kestrova

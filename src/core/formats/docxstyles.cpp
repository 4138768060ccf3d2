#include "formats/docxstyles.h"

#include "formats/ooxmlscanner.h"
#include "formats/ooxmlvalues.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace kestrova {

namespace {

// Longer chains are cycles or damage; Word allows far fewer.
constexpr int maxChainLength = 64;

} // namespace

// Reads a styles part's events into the styles.
class DocxStyles::_Reader : public OoxmlScanner::Handler
{
public:
    explicit _Reader(DocxStyles &styles)
        : _styles(styles)
    {
    }

    void start(std::string_view qualifiedName, OoxmlScanner::Attributes attributes) override
    {
        const std::string_view name = OoxmlScanner::localName(qualifiedName);
        const std::string_view value = OoxmlScanner::value(attributes, "val");
        const size_t depth = _path.size();
        Kind kind = Kind::Other;
        if (depth == 1 && name == "style") {
            kind = Kind::Style;
            const QString id = text(OoxmlScanner::value(attributes, "styleId"));
            _style = &_styles._styles[id];
            const std::string_view isDefault = OoxmlScanner::value(attributes, "default");
            if (OoxmlScanner::value(attributes, "type") == "paragraph" && !isDefault.empty()
                && OoxmlValues::isOn(isDefault))
                _styles._defaultParagraphStyle = id;
        } else if (depth == 1 && name == "docDefaults") {
            kind = Kind::DocDefaults;
        } else if (name == "rPr" || name == "rPrDefault" || name == "pPr" || name == "numPr") {
            kind = name == "rPr" ? Kind::RunProperties : name == "pPr" ? Kind::ParagraphProperties
                 : name == "numPr" ? Kind::NumberingProperties : Kind::RunDefaults;
        } else if (_style && depth == 2 && name == "basedOn") {
            _style->basedOn = text(value);
        } else if (name == "vanish" || name == "specVanish") {
            if (_style && at({Kind::Style, Kind::RunProperties}))
                _style->hidden = OoxmlValues::isOn(value);
            else if (at({Kind::DocDefaults, Kind::RunDefaults, Kind::RunProperties}))
                _styles._hiddenByDefault = OoxmlValues::isOn(value);
        } else if (_style && (name == "numId" || name == "ilvl")
                   && at({Kind::Style, Kind::ParagraphProperties, Kind::NumberingProperties})) {
            (name == "numId" ? _style->numId : _style->level) = OoxmlValues::number(value, 0);
        }
        _path.push_back(kind);
    }

    void end() override
    {
        if (!_path.empty()) {
            if (_path.back() == Kind::Style)
                _style = nullptr;
            _path.pop_back();
        }
    }

    bool inText() const override { return false; }
    void text(std::string_view, qsizetype) override {}

private:
    enum class Kind : unsigned char {
        Style, DocDefaults, RunDefaults, RunProperties, ParagraphProperties, NumberingProperties, Other
    };

    static QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

    // Whether the open elements below the root are exactly `kinds`.
    bool at(std::initializer_list<Kind> kinds) const
    {
        return _path.size() == kinds.size() + 1 && std::equal(kinds.begin(), kinds.end(), _path.begin() + 1);
    }

    DocxStyles &_styles;
    Style *_style = nullptr;
    std::vector<Kind> _path;
};

DocxStyles::DocxStyles(const QByteArray &xml)
{
    _Reader reader(*this);
    if (OoxmlScanner::scan(xml, reader))
        return;
    *this = DocxStyles();
    _Reader full(*this);
    try {
        OoxmlScanner::read(xml, QStringLiteral("styles"), full);
    } catch (const std::runtime_error &) {
        // What was read before the damage still serves.
    }
}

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
        result = style.hidden;
        return result.has_value();
    });
    return result;
}

std::optional<DocxStyles::Numbering> DocxStyles::_numbering(const QString &styleId) const
{
    std::optional<int> numId;
    std::optional<int> level;
    _walk(styleId.isEmpty() ? _defaultParagraphStyle : styleId, [&](const Style &style) {
        if (!level)
            level = style.level;
        if (!numId)
            numId = style.numId;
        return numId && level;
    });
    if (!numId)
        return std::nullopt;
    return Numbering{*numId, level};
}

} // namespace kestrova

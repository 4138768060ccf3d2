/*
 * Reads a numbering part into definitions and lists, then turns each counted paragraph into its
 * label. Parsing follows element start and end events; afterwards each list is resolved to the
 * definition it uses. Labels must be asked for once per numbered paragraph and in document order,
 * because asking advances the counters before the text is rendered from them. Levels and start
 * values are looked up in the list's overrides first, then in the definition.
 */
#include "formats/docxnumbering.h"

#include "formats/numberformat.h"
#include "formats/ooxmlpartreader.h"
#include "formats/ooxmlscanner.h"
#include "formats/ooxmlvalues.h"
#include "formats/symbolfont.h"

#include <vector>

namespace kestrova {

namespace {

// Longer link chains are cycles or damage.
constexpr int maxLinks = 8;
// Counters stop here rather than overflow.
constexpr int maxCount = 1 << 30;

} // namespace

// Reads a numbering part's events into the definitions and lists.
class DocxNumbering::_Reader : public OoxmlPartReader
{
public:
    explicit _Reader(DocxNumbering &numbering)
        : _numbering(numbering)
    {
    }

    void start(std::string_view qualifiedName, OoxmlScanner::Attributes attributes) override
    {
        const std::string_view name = OoxmlScanner::localName(qualifiedName);
        const std::string_view value = OoxmlScanner::value(attributes, "val");
        // One entry of _kinds stands for each open element, so the root has depth 1, a definition
        // or list 2 and its levels 3.
        const int depth = int(_kinds.size()) + 1;
        const auto levelIndex = [&attributes] {
            const int index = OoxmlValues::number(OoxmlScanner::value(attributes, "ilvl"), -1);
            // A missing index or one outside 0 to 8 becomes -1, and the level or override it
            // belongs to is then ignored.
            return index >= 0 && index < levelCount ? index : -1;
        };
        Kind kind = Kind::Other;
        if (depth == 2 && name == "abstractNum") {
            // Points into the hash, where an insertion may move entries. The next insertion comes
            // with the next definition, which sets the pointer anew.
            _definition
                = &_numbering._abstracts[OoxmlValues::number(OoxmlScanner::value(attributes, "abstractNumId"), -1)];
        } else if (depth == 2 && name == "num") {
            _instance = &_numbering._instances[OoxmlValues::number(OoxmlScanner::value(attributes, "numId"), -1)];
        } else if (_definition && depth == 3 && name == "numStyleLink") {
            _definition->styleLink = text(value);
        } else if (_definition && depth == 3 && name == "lvl" && levelIndex() >= 0) {
            _level = &_definition->levels[size_t(levelIndex())];
            kind = Kind::Level;
        } else if (_instance && depth == 3 && name == "abstractNumId") {
            _instance->abstractId = OoxmlValues::number(value, -1);
        } else if (_instance && depth == 3 && name == "lvlOverride") {
            _overrideLevel = levelIndex();
            kind = Kind::Override;
        } else if (_instance && _overrideLevel >= 0 && depth == 4 && name == "startOverride") {
            _instance->startOverrides[size_t(_overrideLevel)] = OoxmlValues::number(value, 1);
            _instance->overridden = true;
        } else if (_instance && _overrideLevel >= 0 && depth == 4 && name == "lvl") {
            // Starts from a default level, so an override replaces the definition's level whole:
            // what it leaves out gets defaults, not the definition's values.
            _level = &_instance->levelOverrides[size_t(_overrideLevel)].emplace();
            _instance->overridden = true;
            kind = Kind::Level;
        } else if (_level) {
            // Reached at whatever depth inside the level, so a font nested in its run properties
            // is found too.
            _levelProperty(name, value, attributes);
        }
        _kinds.push_back(kind);
    }

    void end() override
    {
        if (_kinds.empty())
            return;
        if (_kinds.back() == Kind::Level)
            _level = nullptr;
        else if (_kinds.back() == Kind::Override)
            _overrideLevel = -1;
        _kinds.pop_back();
        // Only the root is left open, so the definition or list has just ended.
        if (_kinds.size() == 1) {
            _definition = nullptr;
            _instance = nullptr;
        }
    }

private:
    enum class Kind : unsigned char { Level, Override, Other };

    // A restart value of 0 stays distinct from an absent one, since label() treats them in
    // opposite ways.
    void _levelProperty(std::string_view name, std::string_view value, OoxmlScanner::Attributes attributes)
    {
        if (name == "start")
            _level->start = OoxmlValues::number(value, 1);
        else if (name == "numFmt")
            _level->format = text(value);
        else if (name == "lvlText")
            _level->text = text(value);
        else if (name == "suff")
            _level->suffix = value == "space" ? QStringLiteral(" ")
                : value == "nothing"          ? QString()
                                              : QStringLiteral("\t");
        else if (name == "lvlRestart")
            _level->restartAfter = OoxmlValues::number(value, 0);
        else if (name == "isLgl")
            _level->legal = OoxmlValues::isOn(value);
        else if (name == "pStyle")
            _level->paragraphStyle = text(value);
        else if (name == "lvlPicBulletId")
            _level->picture = true;
        else if (name == "rFonts")
            _level->font = text(OoxmlScanner::value(attributes, "ascii"));
    }

    DocxNumbering &_numbering;
    Abstract *_definition = nullptr;
    Instance *_instance = nullptr;
    Level *_level = nullptr;
    int _overrideLevel = -1;
    std::vector<Kind> _kinds;
};

DocxNumbering::DocxNumbering(const QByteArray &xml, const DocxStyles &styles)
{
    OoxmlPartReader::readPart<_Reader>(xml, QStringLiteral("numbering"), *this);
    // Has to wait for the whole part, as a link may lead to a list or definition that comes later.
    for (Instance &each : _instances)
        each.resolvedId = _abstractIdOf(each, styles);
}

int DocxNumbering::_abstractIdOf(const Instance &instance, const DocxStyles &styles) const
{
    int id = instance.abstractId;
    // Each turn goes from definition to style to list to definition. If definition 2 links to a
    // style numbered by list 7, and list 7 uses definition 3 with its own levels, the answer is 3.
    for (int i = 0; i < maxLinks; ++i) {
        const auto found = _abstracts.constFind(id);
        if (found == _abstracts.constEnd())
            return -1;
        if (found->styleLink.isEmpty())
            return id;
        const std::optional<DocxStyles::Numbering> linked = styles.numbering(found->styleLink);
        const auto target = linked ? _instances.constFind(linked->numId) : _instances.constEnd();
        if (target == _instances.constEnd())
            return -1;
        // Takes the unresolved id, since the constructor may not have reached the target list yet.
        id = target->abstractId;
    }
    return -1;
}

const DocxNumbering::Level &DocxNumbering::_level(const Instance &instance, const Abstract &definition,
                                                  int level) const
{
    return instance.levelOverrides[level] ? *instance.levelOverrides[level] : definition.levels[level];
}

int DocxNumbering::_start(const Instance &instance, const Abstract &definition, int level) const
{
    // A start override wins over the start of an overriding level, which in turn wins over the
    // definition's.
    return instance.startOverrides[level].value_or(_level(instance, definition, level).start);
}

QString DocxNumbering::label(int numId, std::optional<int> level, const QString &paragraphStyle)
{
    const auto instance = _instances.constFind(numId);
    if (numId <= 0 || instance == _instances.constEnd() || instance->resolvedId < 0)
        return {};
    // The resolved id was found in the hash earlier, so this lookup inserts nothing.
    const Abstract &definition = _abstracts[instance->resolvedId];
    if (!level) {
        // A paragraph numbered through its style is at the level that names the style.
        level = 0;
        // Searches the definition's own levels, not the overrides; if several name the style, the
        // deepest wins.
        for (int i = 0; i < levelCount; ++i) {
            if (!paragraphStyle.isEmpty() && definition.levels[i].paragraphStyle == paragraphStyle)
                level = i;
        }
    }
    const int at = qBound(0, *level, levelCount - 1);
    // Two lists without overrides on one definition continue each other: after 1 and 2 in the
    // first, the second shows 3.
    Counters &counters = instance->overridden ? _instanceCounters[numId] : _abstractCounters[instance->resolvedId];
    // The first paragraph takes the start value, later ones add 1. Capping before the addition
    // keeps the sum within int.
    counters[at] = counters[at] ? qMin(*counters[at], maxCount) + 1 : qMin(_start(*instance, definition, at), maxCount);
    for (int deeper = at + 1; deeper < levelCount; ++deeper) {
        // The value counts levels from 1 while `at` counts from 0. With 1 on the third level, a
        // first-level paragraph resets it (0 < 1) but a second-level one does not (1 < 1 fails).
        // Absent resets after every shallower level, 0 after none.
        const std::optional<int> restartAfter = _level(*instance, definition, deeper).restartAfter;
        if (!restartAfter || (*restartAfter > 0 && at < *restartAfter))
            counters[deeper].reset();
    }
    const QString text = _render(*instance, definition, counters, at);
    // An empty label gets no separator, so no stray tab stands before the paragraph.
    return text.isEmpty() ? text : text + _level(*instance, definition, at).suffix;
}

QString DocxNumbering::_render(const Instance &instance, const Abstract &definition, const Counters &counters,
                               int level) const
{
    const Level &shown = _level(instance, definition, level);
    if (shown.picture)
        return QStringLiteral("\u2022");
    // Word's bullet below the first level is a letter o in Courier New, drawn as a hollow bullet.
    if (shown.format == u"bullet" && shown.text == u"o" && shown.font == u"Courier New")
        return QStringLiteral("\u25E6");
    const bool symbols = SymbolFont::isSymbolFont(shown.font);
    QString text;
    for (qsizetype i = 0; i < shown.text.size(); ++i) {
        const char16_t c = shown.text[i].unicode();
        // A percent sign and a digit from 1 to 9 stand for a level's number, so %2 reads index 1.
        // Other percent signs are treated as plain characters.
        if (c == u'%' && i + 1 < shown.text.size() && shown.text[i + 1] >= u'1' && shown.text[i + 1] <= u'9') {
            const int referred = shown.text[++i].unicode() - u'1';
            const Level &other = _level(instance, definition, referred);
            // A level not counted yet shows its start value and stays uncounted: "%1.%2" on a
            // first paragraph at index 1 gives 1.1, and a later paragraph at index 0 still begins
            // at 1.
            const int value = counters[referred].value_or(_start(instance, definition, referred));
            // A legal level shows all its numbers as decimals, so II.1 becomes 2.1.
            text += NumberFormat::text(value, shown.legal ? QStringView(u"decimal") : QStringView(other.format));
        } else if (symbols || SymbolFont::isPrivateUse(c)) {
            // The mapped code point may need two UTF-16 units, hence the conversion from UCS-4.
            const char32_t mapped = SymbolFont::toUnicode(shown.font, c);
            text += QString::fromUcs4(&mapped, 1);
        } else {
            text += QChar(c);
        }
    }
    return text;
}

} // namespace kestrova

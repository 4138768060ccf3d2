#include "formats/docxnumbering.h"

#include "formats/numberformat.h"
#include "formats/ooxmlvalues.h"
#include "formats/symbolfont.h"

#include <QXmlStreamReader>

namespace kestrova {

namespace {

// Longer link chains are cycles or damage.
constexpr int maxLinks = 8;

QString localName(const QXmlStreamReader &reader)
{
    const QStringView name = reader.qualifiedName();
    return name.mid(name.indexOf(u':') + 1).toString();
}

} // namespace

DocxNumbering::DocxNumbering(const QByteArray &xml, const DocxStyles &styles)
{
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    Abstract *definition = nullptr;
    Instance *instance = nullptr;
    Level *level = nullptr;
    int overrideLevel = -1;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD)
            break;
        if (token == QXmlStreamReader::EndElement) {
            const QString name = localName(reader);
            --depth;
            if (name == u"lvl")
                level = nullptr;
            else if (name == u"lvlOverride")
                overrideLevel = -1;
            else if (depth == 1) {
                definition = nullptr;
                instance = nullptr;
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QString name = localName(reader);
        const QXmlStreamAttributes attributes = reader.attributes();
        const QStringView value = OoxmlValues::attribute(attributes, u"val");
        const auto levelIndex = [&attributes] {
            const int index = OoxmlValues::number(OoxmlValues::attribute(attributes, u"ilvl"), -1);
            return index >= 0 && index < levelCount ? index : -1;
        };
        if (depth == 2 && name == u"abstractNum") {
            definition = &_abstracts[OoxmlValues::number(OoxmlValues::attribute(attributes, u"abstractNumId"), -1)];
        } else if (depth == 2 && name == u"num") {
            instance = &_instances[OoxmlValues::number(OoxmlValues::attribute(attributes, u"numId"), -1)];
        } else if (definition && depth == 3 && name == u"numStyleLink") {
            definition->styleLink = value.toString();
        } else if (definition && depth == 3 && name == u"lvl" && levelIndex() >= 0) {
            level = &definition->levels[levelIndex()];
        } else if (instance && depth == 3 && name == u"abstractNumId") {
            instance->abstractId = OoxmlValues::number(value, -1);
        } else if (instance && depth == 3 && name == u"lvlOverride") {
            overrideLevel = levelIndex();
        } else if (instance && overrideLevel >= 0 && depth == 4 && name == u"startOverride") {
            instance->startOverrides[overrideLevel] = OoxmlValues::number(value, 1);
            instance->overridden = true;
        } else if (instance && overrideLevel >= 0 && depth == 4 && name == u"lvl") {
            level = &instance->levelOverrides[overrideLevel].emplace();
            instance->overridden = true;
        } else if (level && name == u"start") {
            level->start = OoxmlValues::number(value, 1);
        } else if (level && name == u"numFmt") {
            level->format = value.toString();
        } else if (level && name == u"lvlText") {
            level->text = value.toString();
        } else if (level && name == u"suff") {
            level->suffix = value == u"space"     ? QStringLiteral(" ")
                            : value == u"nothing" ? QString()
                                                  : QStringLiteral("\t");
        } else if (level && name == u"lvlRestart") {
            level->restartAfter = OoxmlValues::number(value, 0);
        } else if (level && name == u"isLgl") {
            level->legal = OoxmlValues::isOn(value);
        } else if (level && name == u"pStyle") {
            level->paragraphStyle = value.toString();
        } else if (level && name == u"lvlPicBulletId") {
            level->picture = true;
        } else if (level && name == u"rFonts") {
            level->font = OoxmlValues::attribute(attributes, u"ascii").toString();
        }
    }
    for (Instance &each : _instances)
        each.resolvedId = _abstractIdOf(each, styles);
}

int DocxNumbering::_abstractIdOf(const Instance &instance, const DocxStyles &styles) const
{
    int id = instance.abstractId;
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
    return instance.startOverrides[level].value_or(_level(instance, definition, level).start);
}

QString DocxNumbering::label(int numId, std::optional<int> level, const QString &paragraphStyle)
{
    const auto instance = _instances.constFind(numId);
    if (numId <= 0 || instance == _instances.constEnd() || instance->resolvedId < 0)
        return {};
    const Abstract &definition = _abstracts[instance->resolvedId];
    if (!level) {
        // A paragraph numbered through its style is at the level that names the style.
        level = 0;
        for (int i = 0; i < levelCount; ++i) {
            if (!paragraphStyle.isEmpty() && definition.levels[i].paragraphStyle == paragraphStyle)
                level = i;
        }
    }
    const int at = qBound(0, *level, levelCount - 1);
    Counters &counters = instance->overridden ? _instanceCounters[numId] : _abstractCounters[instance->resolvedId];
    counters[at] = counters[at] ? *counters[at] + 1 : _start(*instance, definition, at);
    for (int deeper = at + 1; deeper < levelCount; ++deeper) {
        const std::optional<int> restartAfter = _level(*instance, definition, deeper).restartAfter;
        if (!restartAfter || (*restartAfter > 0 && at < *restartAfter))
            counters[deeper].reset();
    }
    const QString text = _render(*instance, definition, counters, at);
    return text.isEmpty() ? text : text + _level(*instance, definition, at).suffix;
}

QString DocxNumbering::_render(const Instance &instance, const Abstract &definition, const Counters &counters,
                               int level) const
{
    const Level &shown = _level(instance, definition, level);
    if (shown.picture)
        return QStringLiteral("\u2022");
    const bool symbols = SymbolFont::isSymbolFont(shown.font);
    QString text;
    for (qsizetype i = 0; i < shown.text.size(); ++i) {
        const char16_t c = shown.text[i].unicode();
        if (c == u'%' && i + 1 < shown.text.size() && shown.text[i + 1] >= u'1' && shown.text[i + 1] <= u'9') {
            const int referred = shown.text[++i].unicode() - u'1';
            const Level &other = _level(instance, definition, referred);
            const int value = counters[referred].value_or(_start(instance, definition, referred));
            text += NumberFormat::text(value, shown.legal ? QStringView(u"decimal") : QStringView(other.format));
        } else if (symbols || SymbolFont::isPrivateUse(c)) {
            const char32_t mapped = SymbolFont::toUnicode(shown.font, c);
            text += QString::fromUcs4(&mapped, 1);
        } else {
            text += QChar(c);
        }
    }
    return text;
}

} // namespace kestrova

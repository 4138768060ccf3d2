#include "formats/docxstyles.h"

#include "formats/ooxmlvalues.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <initializer_list>

namespace kestrova {

namespace {

// Longer chains are cycles or damage; Word allows far fewer.
constexpr int maxChainLength = 64;

} // namespace

DocxStyles::DocxStyles(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    // Local names of the open elements below the root.
    QStringList path;
    Style *style = nullptr;
    const auto localName = [&reader] {
        const QStringView name = reader.qualifiedName();
        return name.mid(name.indexOf(u':') + 1).toString();
    };
    const auto under = [&path](std::initializer_list<const char16_t *> names) {
        if (path.size() < qsizetype(names.size()))
            return false;
        qsizetype i = path.size() - qsizetype(names.size());
        for (const char16_t *name : names) {
            if (path[i++] != QStringView(name))
                return false;
        }
        return true;
    };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD)
            break;
        if (token == QXmlStreamReader::EndElement) {
            if (!path.isEmpty())
                path.removeLast();
            if (path.size() == 1)
                style = nullptr;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = localName();
        const QXmlStreamAttributes attributes = reader.attributes();
        const QStringView value = OoxmlValues::attribute(attributes, u"val");
        if (path.size() == 1 && name == u"style") {
            style = &_styles[OoxmlValues::attribute(attributes, u"styleId").toString()];
            if (OoxmlValues::attribute(attributes, u"type") == u"paragraph"
                && OoxmlValues::isOn(OoxmlValues::attribute(attributes, u"default"))
                && !OoxmlValues::attribute(attributes, u"default").isEmpty())
                _defaultParagraphStyle = OoxmlValues::attribute(attributes, u"styleId").toString();
        } else if (style && path.size() == 2 && name == u"basedOn") {
            style->basedOn = value.toString();
        } else if (style && (name == u"vanish" || name == u"specVanish") && under({u"style", u"rPr"})) {
            style->hidden = OoxmlValues::isOn(value);
        } else if (style && name == u"numId" && under({u"style", u"pPr", u"numPr"})) {
            style->numId = OoxmlValues::number(value, 0);
        } else if (style && name == u"ilvl" && under({u"style", u"pPr", u"numPr"})) {
            style->level = OoxmlValues::number(value, 0);
        } else if ((name == u"vanish" || name == u"specVanish") && under({u"docDefaults", u"rPrDefault", u"rPr"})) {
            _hiddenByDefault = OoxmlValues::isOn(value);
        }
        path.append(name);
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

std::optional<bool> DocxStyles::hidden(const QString &styleId) const
{
    std::optional<bool> result;
    _walk(styleId, [&result](const Style &style) {
        result = style.hidden;
        return result.has_value();
    });
    return result;
}

std::optional<DocxStyles::Numbering> DocxStyles::numbering(const QString &styleId) const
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

#pragma once

#include "formats/importformatting.h"
#include "formats/ooxmlscanner.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace kestrova {

// What the import needs of a Word package's styles: which styles hide their text, how they format
// runs and align paragraphs, and which paragraph styles number their paragraphs, each through the
// styles it is based on.
class DocxStyles
{
public:
    struct Numbering
    {
        int numId = 0;
        std::optional<int> level;
    };

    DocxStyles() = default;
    // Reads the styles part; XML that is not well-formed gives what was read before the error.
    explicit DocxStyles(const QByteArray &xml);

    // Whether text in style `styleId` is hidden, as far as the style or its bases say.
    std::optional<bool> hidden(const QString &styleId) const
    {
        // Inline: asked once per run and paragraph, mostly of packages without styles.
        return _styles.isEmpty() ? std::nullopt : _hidden(styleId);
    }
    // Whether text is hidden by the document defaults.
    bool hiddenByDefault() const { return _hiddenByDefault; }
    // The numbering of paragraphs in style `styleId` (the default paragraph style when empty).
    std::optional<Numbering> numbering(const QString &styleId) const
    {
        return _styles.isEmpty() ? std::nullopt : _numbering(styleId);
    }
    // The run format of style `styleId` through its bases; all unset when it has none.
    const ImportFormatting::Run &runFormat(const QString &styleId) const
    {
        static const ImportFormatting::Run none;
        if (_styles.isEmpty())
            return none;
        const auto found = _styles.constFind(styleId);
        return found == _styles.constEnd() ? none : found->resolvedRun;
    }
    // The alignment of paragraphs in style `styleId` through its bases.
    std::optional<Qt::Alignment> alignment(const QString &styleId) const;
    // The run format and paragraph alignment of the document defaults.
    const ImportFormatting::Run &defaultRunFormat() const { return _defaultRun; }
    std::optional<Qt::Alignment> defaultAlignment() const { return _defaultAlignment; }

    // Reads a run property element (b, i, u, strike, dstrike, color, highlight, shd) into `run`;
    // false for any other element.
    static bool readRunProperty(std::string_view localName, OoxmlScanner::Attributes attributes,
                                ImportFormatting::Run &run);
    // The alignment a paragraph's "jc" value names; none for values we do not show.
    static std::optional<Qt::Alignment> alignmentOf(std::string_view value);

    // The paragraph style used where a paragraph names none.
    const QString &defaultParagraphStyle() const { return _defaultParagraphStyle; }

private:
    class _Reader;
    struct Style
    {
        QString basedOn;
        std::optional<bool> hidden;
        std::optional<int> numId;
        std::optional<int> level;
        ImportFormatting::Run run;
        // The run format with what the bases set.
        ImportFormatting::Run resolvedRun;
        std::optional<Qt::Alignment> alignment;
    };

    void _resolveRuns();
    std::optional<bool> _hidden(const QString &styleId) const;
    std::optional<Numbering> _numbering(const QString &styleId) const;
    // The style and those it is based on, nearest first; a cycle ends the chain.
    template<typename Visit>
    void _walk(const QString &styleId, Visit visit) const;

    QHash<QString, Style> _styles;
    QString _defaultParagraphStyle;
    bool _hiddenByDefault = false;
    ImportFormatting::Run _defaultRun;
    std::optional<Qt::Alignment> _defaultAlignment;
};

} // namespace kestrova

#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace kestrova {

// What the import needs of a Word package's styles: which styles hide their text, and which
// paragraph styles number their paragraphs, each through the styles it is based on.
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
    };

    std::optional<bool> _hidden(const QString &styleId) const;
    std::optional<Numbering> _numbering(const QString &styleId) const;
    // The style and those it is based on, nearest first; a cycle ends the chain.
    template<typename Visit>
    void _walk(const QString &styleId, Visit visit) const;

    QHash<QString, Style> _styles;
    QString _defaultParagraphStyle;
    bool _hiddenByDefault = false;
};

} // namespace kestrova

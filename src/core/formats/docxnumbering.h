#pragma once

#include "formats/docxstyles.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <optional>

namespace kestrova {

// Word's automatic paragraph numbering, rendered as Word shows it: the definitions of a
// package's numbering part, and the counters of each list as its paragraphs come in order.
class DocxNumbering
{
public:
    static constexpr int levelCount = 9;

    DocxNumbering() = default;
    // Reads the numbering part; `styles` resolves lists that link to a numbering style.
    DocxNumbering(const QByteArray &xml, const DocxStyles &styles);

    // Counts a paragraph of list `numId` at `level` and answers its label followed by the
    // level's separator (a tab, a space or nothing); empty for no list.
    QString label(int numId, std::optional<int> level, const QString &paragraphStyle);

private:
    class _Reader;
    struct Level
    {
        int start = 1;
        QString format = QStringLiteral("decimal");
        QString text;
        QString suffix = QStringLiteral("\t");
        QString font;
        QString paragraphStyle;
        std::optional<int> restartAfter;
        bool legal = false;
        bool picture = false;
    };
    struct Abstract
    {
        std::array<Level, levelCount> levels;
        // A definition that only names a numbering style takes its levels from that style's list.
        QString styleLink;
    };
    struct Instance
    {
        int abstractId = -1;
        // The definition after following links, resolved once all definitions are read.
        int resolvedId = -1;
        std::array<std::optional<int>, levelCount> startOverrides;
        std::array<std::optional<Level>, levelCount> levelOverrides;
        bool overridden = false;
    };
    using Counters = std::array<std::optional<int>, levelCount>;

    // The definition whose levels `instance` uses, following numbering-style links; -1 for none.
    int _abstractIdOf(const Instance &instance, const DocxStyles &styles) const;
    const Level &_level(const Instance &instance, const Abstract &definition, int level) const;
    int _start(const Instance &instance, const Abstract &definition, int level) const;
    QString _render(const Instance &instance, const Abstract &definition, const Counters &counters, int level) const;

    QHash<int, Abstract> _abstracts;
    QHash<int, Instance> _instances;
    // Lists that restart their numbering count on their own; the others share their definition's.
    QHash<int, Counters> _instanceCounters;
    QHash<int, Counters> _abstractCounters;
};

} // namespace kestrova

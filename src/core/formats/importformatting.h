#pragma once

#include <QColor>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace kestrova {

// The character and paragraph formatting an import found, kept beside its text and applied in a
// second step, so that an import without formatting keeps its fast path.
class ImportFormatting
{
public:
    // What a run of text shows; unset properties are inherited from styles or defaults.
    struct Run
    {
        std::optional<bool> bold;
        std::optional<bool> italic;
        std::optional<bool> underline;
        std::optional<bool> strike;
        std::optional<QColor> color;
        std::optional<QColor> background;

        // Sets what this run leaves unset from `other`.
        void inherit(const Run &other);
        // Whether the run shows as plain text.
        bool isPlain() const;
        bool operator==(const Run &other) const = default;
    };

    // Formats the text from `begin` to `end`; a run next to the previous one with the same
    // format extends it. Offsets must not decrease from call to call.
    void addRun(qsizetype begin, qsizetype end, const Run &run);
    // Aligns the line holding offset `at`: Qt::AlignHCenter, Qt::AlignRight or Qt::AlignJustify.
    void addAlignment(qsizetype at, Qt::Alignment alignment);
    // Moves what lies at or after `at` on by `length`, for text inserted there.
    void insert(qsizetype at, qsizetype length);
    bool isEmpty() const { return _runs.empty() && _alignments.empty(); }
    // Turns offsets given in bytes of the UTF-8 text `utf8` into UTF-16 offsets.
    void bytesToUnits(std::string_view utf8);
    // The content JSON text `content` (offsets as above) with this formatting, in normal form.
    QString apply(const QString &content) const;

private:
    struct Span
    {
        qsizetype begin;
        qsizetype end;
        Run run;
    };
    struct Alignment
    {
        qsizetype at;
        Qt::Alignment alignment;
    };

    std::vector<Span> _runs;
    std::vector<Alignment> _alignments;
};

} // namespace kestrova

/*
 * Converts TXT, RTF and DOCX files to the editor's document JSON and exports scripts back to those
 * formats, handing the work to a format helper picked by extension. On export the plain text is
 * split into lines, and two separate walks over the script's QTextDocument supply what that text
 * lacks: bookmark labels, and alignment with character runs. The lists carry no keys, only their
 * order ties them to the text, so both walks must follow document order and skip nothing.
 */
#include "formats/scriptconverter.h"

#include "document/bookmarkembed.h"
#include "document/embedformat.h"
#include "document/universalscript.h"
#include "files/filehelper.h"
#include "formats/docxhelper.h"
#include "formats/plaintexthelper.h"
#include "formats/rtfhelper.h"

#include <QTextBlock>
#include <QTextDocument>

#include <stdexcept>

namespace kestrova {

bool ScriptConverter::isConvertedExtension(const QString &extension)
{
    return extension == QLatin1String("txt") || extension == QLatin1String("rtf")
           || extension == QLatin1String("docx");
}

QString ScriptConverter::importDocumentData(const QString &location, const QString &extension)
{
    if (extension == QLatin1String("docx"))
        return DocxHelper::getDocumentData(location);
    if (extension == QLatin1String("rtf"))
        return RtfHelper::getDocumentData(*FileHelper::openFile(location).first);
    if (extension == QLatin1String("txt"))
        return PlainTextHelper::contentFromText(*FileHelper::openFile(location).first);
    throw std::runtime_error("Unexpected pathExtension: " + extension.toStdString());
}

QList<std::optional<QString>> ScriptConverter::_embeds(const UniversalScript &script)
{
    QList<std::optional<QString>> embeds;
    const QTextDocument &document = *script.document();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            // Qt joins neighbouring characters of equal format into one fragment, so two identical
            // embeds side by side arrive as one piece with a count of 2 and need two entries.
            const qsizetype count = piece.text().count(QChar::ObjectReplacementCharacter);
            const QTextCharFormat format = piece.charFormat();
            const bool bookmark = EmbedFormat::isEmbed(format) && EmbedFormat::type(format) == BookmarkEmbed::type;
            // Embeds that are not bookmarks still take a place. Another embed followed by a
            // bookmark labelled "A" gives [none, "A"]; leaving out the first would move "A" onto
            // the wrong character.
            for (qsizetype i = 0; i < count; ++i)
                embeds.append(bookmark ? std::optional(BookmarkEmbed::label(EmbedFormat::data(format))) : std::nullopt);
        }
    }
    return embeds;
}

QList<FormattedLine> ScriptConverter::_lineFormats(const UniversalScript &script)
{
    QList<FormattedLine> lines;
    const QTextDocument &document = *script.document();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Added before the fragments are looked at, so an empty block still yields a line, without
        // runs, and the list index stays equal to the block number.
        FormattedLine &line = lines.emplace_back();
        line.alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            ImportFormatting::Run run;
            // Weights are reduced to bold or not: a semi-bold fragment is exported as regular, a
            // black one as bold.
            run.bold = format.fontWeight() >= QFont::Bold;
            run.italic = format.fontItalic();
            run.underline = format.fontUnderline();
            run.strike = format.fontStrikeOut();
            // An unset brush still answers black as its colour. Checking the property and style
            // first leaves the run's colour at its default, so unstyled text is not exported as
            // explicitly black.
            if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
                run.color = format.foreground().color();
            if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
                run.background = format.background().color();
            // The length counts UTF-16 units, as QString does, so the runs of a line add up to the
            // length of its block's text.
            line.runs.emplace_back(fragment.fragment().length(), run);
        }
    }
    return lines;
}

QByteArray ScriptConverter::exportScript(const UniversalScript &script, const QString &extension)
{
    const QString text = script.plainText();
    if (extension == QLatin1String("txt"))
        return text.toUtf8();
    if (extension == QLatin1String("rtf"))
        return RtfHelper::writeDocumentData(PlainTextHelper::splitLines(text), _embeds(script), _lineFormats(script))
            .toUtf8();
    if (extension == QLatin1String("docx"))
        return DocxHelper::writeDocumentData(PlainTextHelper::splitLines(text), _embeds(script), _lineFormats(script));
    throw std::runtime_error("Unexpected pathExtension: " + extension.toStdString());
}

} // namespace kestrova

#pragma once

#include "common/json.h"

#include <QColor>
#include <QString>
#include <QTextFormat>

class QTextDocument;

namespace kestrova {

// The one converter between a script's content (a Delta JSON array of insert
// operations) and the QTextDocument that the editor edits and the prompter
// lays out. Nothing else knows Delta, but for ContentJsonWriter, which streams
// the attribute-free content of imports.
//
// Model: every line of the content is one QTextBlock (its "\n" is the block's
// end), so a content offset is a QTextDocument position and the plain text is
// the block texts each followed by "\n". An embed is one U+FFFC character
// with an EmbedFormat object format. Inline attributes map to the character
// format ("bold", "italic", "underline", "strike", "color", "background",
// "link"); line attributes to the block ("align", and from foreign content
// "header", "blockquote", "code-block", "list" as a QTextList, "indent").
// Other attributes are dropped.
class DeltaCodec
{
public:
    // Block property marking a code block line.
    static constexpr int codeBlockProperty = QTextFormat::UserProperty + 0x100;

    // Replaces `document`'s content. Throws std::runtime_error with a clear
    // message for content that is not a non-empty array of inserts ending with
    // a line feed; `document` is then left empty. "\r\n", a lone "\r" and
    // U+2029 inside text end a line, as they would in QTextDocument.
    static void read(const Json &content, QTextDocument &document);

    // The content in normal form: adjacent inserts with equal attributes
    // merged, attributes in a fixed order, so our own content writes back to
    // identical JSON text.
    static Json write(const QTextDocument &document);

    // The content offset 0 to end as text: embeds are U+FFFC and every line,
    // the last included, ends with "\n".
    static QString plainText(const QTextDocument &document);
    // The empty content: one insert of "\n".
    static Json emptyContent();

    // "#" + ARGB in lower-case hex without leading zeros, a leading "ff" (opaque) removed.
    static QString colorText(const QColor &color);
    // Reads our colour texts, "#rgb" and colour names; an invalid colour for anything else.
    static QColor colorFromText(const QString &text);
};

} // namespace kestrova

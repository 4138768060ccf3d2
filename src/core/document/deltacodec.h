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
//
// Only "\n" ends a line. The characters QTextDocument would take as a block
// end ("\r", U+2029 and its frame marks U+FDD0, U+FDD1) are held by a
// stand-in character whose format carries `literalProperty`, the character
// it stands for, so the text and every offset survive a round trip. A "\r"
// or U+2029 that does not end its line stands in as U+2028, a line break
// inside the block; any other as U+200B, which shows nothing.
class DeltaCodec
{
public:
    // Block property marking a code block line.
    static constexpr int codeBlockProperty = QTextFormat::UserProperty + 0x100;
    // Character property of a stand-in: the code of the character it holds.
    static constexpr int literalProperty = QTextFormat::UserProperty + 0x101;

    // Replaces `document`'s content. Throws std::runtime_error with a clear
    // message for content that is not a non-empty array of inserts ending with
    // a line feed; `document` is then left empty.
    static void read(const Json &content, QTextDocument &document);

    // The content in normal form: adjacent inserts with equal attributes
    // merged, attributes in a fixed order, so our own content writes back to
    // identical JSON text.
    static Json write(const QTextDocument &document);

    // The content offset 0 to end as text, stand-ins restored: embeds are
    // U+FFFC and every line, the last included, ends with "\n".
    static QString plainText(const QTextDocument &document);
    // The empty content: one insert of "\n".
    static Json emptyContent();

    // "#" + ARGB in lower-case hex without leading zeros, a leading "ff" (opaque) removed.
    static QString colorText(const QColor &color);
    // Reads our colour texts, "#rgb" and colour names; an invalid colour for anything else.
    static QColor colorFromText(const QString &text);
};

} // namespace kestrova

#include "document/deltacodec.h"

#include "document/embedformat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <stdexcept>

namespace kestrova {

namespace {

constexpr QChar objectCharacter = QChar::ObjectReplacementCharacter;

[[noreturn]] void refuse(const std::string &message)
{
    throw std::runtime_error("Unexpected document content: " + message);
}

// A value of false, or one that is no boolean, counts the same as a missing key.
bool isTrue(const Json &attributes, const char *key)
{
    const auto found = attributes.find(key);
    return found != attributes.end() && found->is_boolean() && found->get<bool>();
}

std::optional<QString> textAttribute(const Json &attributes, const char *key)
{
    const auto found = attributes.find(key);
    if (found == attributes.end() || !found->is_string())
        return std::nullopt;
    return fromStd(found->get<std::string>());
}

std::optional<int> integerAttribute(const Json &attributes, const char *key, int low, int high)
{
    const auto found = attributes.find(key);
    if (found == attributes.end() || !found->is_number_integer())
        return std::nullopt;
    const int64_t value = found->get<int64_t>();
    // A number above the int64 range would turn negative when read as int64_t, so unsigned values
    // are compared first. `high` must not be negative for this cast; the callers pass 6 and 8.
    if (found->is_number_unsigned() && found->get<uint64_t>() > uint64_t(high))
        return std::nullopt;
    if (value < low || value > high)
        return std::nullopt;
    return int(value);
}

// Only adds to the format given, so the properties an embed format brings along survive.
// Attributes it does not know, and colours that do not parse, leave the format unchanged.
QTextCharFormat charFormatFrom(const Json &attributes, QTextCharFormat format = {})
{
    if (isTrue(attributes, "bold"))
        format.setFontWeight(QFont::Bold);
    if (isTrue(attributes, "italic"))
        format.setFontItalic(true);
    if (isTrue(attributes, "underline"))
        format.setFontUnderline(true);
    if (isTrue(attributes, "strike"))
        format.setFontStrikeOut(true);
    if (const auto text = textAttribute(attributes, "color")) {
        if (const QColor color = DeltaCodec::colorFromText(*text); color.isValid())
            format.setForeground(color);
    }
    if (const auto text = textAttribute(attributes, "background")) {
        if (const QColor color = DeltaCodec::colorFromText(*text); color.isValid())
            format.setBackground(color);
    }
    if (const auto link = textAttribute(attributes, "link")) {
        format.setAnchor(true);
        format.setAnchorHref(*link);
    }
    return format;
}

// The counterpart of charFormatFrom(). Keys are added in one fixed order, which matters because an
// ordered Json compares its members in order: equal formats must give equal objects for
// Writer::text() to join them.
Json inlineAttributes(const QTextCharFormat &format)
{
    Json attributes = Json::object();
    if (format.fontWeight() >= QFont::Bold)
        attributes["bold"] = true;
    if (format.fontItalic())
        attributes["italic"] = true;
    if (format.fontUnderline())
        attributes["underline"] = true;
    if (format.fontStrikeOut())
        attributes["strike"] = true;
    // A colour is written only when the format sets a brush itself, so text in the default colour
    // gets no attribute.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        attributes["color"] = toStd(DeltaCodec::colorText(format.foreground().color()));
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        attributes["background"] = toStd(DeltaCodec::colorText(format.background().color()));
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        attributes["link"] = toStd(format.anchorHref());
    return attributes;
}

// Checked and unchecked lines share the disc style with bullets; the block's marker tells them
// apart.
std::optional<QTextListFormat::Style> listStyle(const QString &name)
{
    if (name == QLatin1String("bullet") || name == QLatin1String("checked") || name == QLatin1String("unchecked"))
        return QTextListFormat::ListDisc;
    if (name == QLatin1String("ordered"))
        return QTextListFormat::ListDecimal;
    return std::nullopt;
}

// Applies the line attributes of a "\n" to the line it ends.
void applyLineAttributes(QTextCursor &cursor, const Json &attributes)
{
    if (attributes.empty())
        return;
    QTextBlockFormat format;
    if (const auto align = textAttribute(attributes, "align")) {
        if (*align == QLatin1String("center"))
            format.setAlignment(Qt::AlignHCenter);
        else if (*align == QLatin1String("right"))
            format.setAlignment(Qt::AlignRight);
        else if (*align == QLatin1String("justify"))
            format.setAlignment(Qt::AlignJustify);
    }
    // A level outside 1 to 6 leaves the line an ordinary paragraph.
    if (const auto level = integerAttribute(attributes, "header", 1, 6))
        format.setHeadingLevel(*level);
    if (isTrue(attributes, "blockquote")) {
        format.setProperty(QTextFormat::BlockQuoteLevel, 1);
        // The margin is only for display; lineAttributes() recognises a quote by its level
        // property.
        format.setLeftMargin(24);
    }
    const auto codeBlock = attributes.find("code-block");
    // A text value and true both become the same flag, which is written back as true.
    if (codeBlock != attributes.end() && (codeBlock->is_string() || (codeBlock->is_boolean() && codeBlock->get<bool>())))
        format.setProperty(DeltaCodec::codeBlockProperty, true);
    const int indent = integerAttribute(attributes, "indent", 1, 8).value_or(0);
    const auto listName = textAttribute(attributes, "list");
    const auto style = listName ? listStyle(*listName) : std::nullopt;
    if (style && *listName != QLatin1String("bullet") && *listName != QLatin1String("ordered"))
        format.setMarker(*listName == QLatin1String("checked") ? QTextBlockFormat::MarkerType::Checked
                                                                 : QTextBlockFormat::MarkerType::Unchecked);
    // On a list line the list format carries the indent, so the block takes it only when there is
    // no list.
    if (!style && indent > 0)
        format.setIndent(indent);
    if (!format.properties().isEmpty())
        cursor.setBlockFormat(format);
    if (!style)
        return;

    // Consecutive lines of one list type and level form one QTextList.
    QTextListFormat listFormat;
    listFormat.setStyle(*style);
    // Qt list levels start at 1, so an indent of 2 becomes list level 3; lineAttributes()
    // subtracts the 1 again.
    listFormat.setIndent(indent + 1);
    const QTextBlock previous = cursor.block().previous();
    // Only the block directly before is looked at, so a plain line in between starts a new list
    // and its numbering begins again. A checked line can join a list of bullets, as both use the
    // disc style.
    QTextList *list = previous.isValid() ? previous.textList() : nullptr;
    if (list && list->format().style() == listFormat.style() && list->format().indent() == listFormat.indent())
        list->add(cursor.block());
    else
        cursor.createList(listFormat);
}

Json lineAttributes(const QTextBlock &block)
{
    Json attributes = Json::object();
    const QTextBlockFormat format = block.blockFormat();
    if (format.headingLevel() > 0)
        attributes["header"] = format.headingLevel();
    if (format.intProperty(QTextFormat::BlockQuoteLevel) > 0)
        attributes["blockquote"] = true;
    if (format.boolProperty(DeltaCodec::codeBlockProperty))
        attributes["code-block"] = true;
    int indent = format.indent();
    if (const QTextList *list = block.textList()) {
        // The marker is asked before the list style, because a checkbox line would otherwise be
        // written as a bullet.
        const auto marker = format.marker();
        if (marker == QTextBlockFormat::MarkerType::Checked)
            attributes["list"] = "checked";
        else if (marker == QTextBlockFormat::MarkerType::Unchecked)
            attributes["list"] = "unchecked";
        else
            attributes["list"] = list->format().style() == QTextListFormat::ListDecimal ? "ordered" : "bullet";
        indent = list->format().indent() - 1;
    }
    if (indent > 0)
        attributes["indent"] = indent;
    // Left alignment is the default and matches none of the tests below, so it is not written.
    const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        attributes["align"] = "center";
    else if (align & Qt::AlignJustify)
        attributes["align"] = "justify";
    else if (align & Qt::AlignRight)
        attributes["align"] = "right";
    return attributes;
}

// Characters that QTextCursor::insertText takes as a block end, besides "\n".
bool needsStandIn(QChar ch)
{
    return ch == u'\r' || ch == QChar::ParagraphSeparator || ch == QChar(0xFDD0) || ch == QChar(0xFDD1);
}

constexpr QChar lineBreakStandIn = QChar::LineSeparator;
constexpr QChar hiddenStandIn = QChar(0x200B);

QTextCharFormat standInFormat(QTextCharFormat format, QChar original)
{
    format.setProperty(DeltaCodec::literalProperty, int(original.unicode()));
    return format;
}

// The text with the stand-ins of `format` turned back into the characters
// they hold. Text typed next to a stand-in inherits its format but keeps its
// own characters.
QString literalText(QString text, const QTextCharFormat &format)
{
    if (!format.hasProperty(DeltaCodec::literalProperty))
        return text;
    const QChar original(char16_t(format.intProperty(DeltaCodec::literalProperty)));
    for (QChar &ch : text) {
        if (ch == lineBreakStandIn || ch == hiddenStandIn)
            ch = original;
    }
    return text;
}

// Fills the document from the content; the document starts empty.
class Reader
{
public:
    explicit Reader(QTextDocument &document)
        : _cursor(&document)
    {
    }

    void read(const Json &content)
    {
        if (!content.is_array())
            refuse("not an array of operations");
        if (content.empty())
            refuse("no operations (the empty content is one insert of \"\\n\")");
        // One edit block: the cursor skips its layout work until the end.
        _cursor.beginEditBlock();
        try {
            // The look at the next operation is for a "\r" that ends one text while its "\n"
            // begins the next.
            for (std::size_t i = 0; i < content.size(); ++i)
                readOperation(content[i], i + 1 < content.size() && startsWithLineFeed(content[i + 1]));
        } catch (...) {
            // The edit block must be closed on failure too, before read() clears the document in
            // its own handler.
            _cursor.endEditBlock();
            throw;
        }
        _cursor.endEditBlock();
        // Content such as "abc" without a closing "\n" is refused only here, after it has been
        // inserted; the caller then clears the document.
        if (!_lineEnded)
            refuse("the last line does not end with a line feed");
    }

private:
    // A malformed operation just answers false here and is refused when its own turn comes.
    static bool startsWithLineFeed(const Json &operation)
    {
        if (!operation.is_object())
            return false;
        const auto insert = operation.find("insert");
        return insert != operation.end() && insert->is_string() && insert->get_ref<const std::string &>().starts_with('\n');
    }

    // `beforeLineFeed`: the next operation's text begins with "\n".
    void readOperation(const Json &operation, bool beforeLineFeed)
    {
        if (!operation.is_object())
            refuse("an operation is not an object");
        const auto insert = operation.find("insert");
        if (insert == operation.end()) {
            if (operation.contains("delete") || operation.contains("retain"))
                throw std::runtime_error("Unsupported document operation: stored content holds only inserts, not "
                                         + std::string(operation.contains("delete") ? "delete" : "retain"));
            refuse("an operation has none of \"insert\", \"delete\" or \"retain\"");
        }
        static const Json noAttributes = Json::object();
        const auto found = operation.find("attributes");
        const Json *attributes = &noAttributes;
        // A null under "attributes" counts as no attributes; any other value that is no object is
        // refused.
        if (found != operation.end() && !found->is_null()) {
            if (!found->is_object())
                refuse("\"attributes\" is not an object");
            attributes = &*found;
        }
        if (insert->is_string())
            insertText(fromStd(insert->get<std::string>()), *attributes, beforeLineFeed);
        else if (insert->is_object())
            insertEmbed(*insert, *attributes);
        else
            refuse("an insert is neither a text nor an embed object");
    }

    void insertText(const QString &text, const Json &attributes, bool beforeLineFeed)
    {
        const QTextCharFormat &format = formatFor(attributes);
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar ch = text.at(i);
            if (ch == u'\n') {
                if (i > start)
                    insertRun(text.mid(start, i - start), format);
                else
                    startLine();
                // Must follow the insertion, when the cursor stands in the block that this line
                // feed ends.
                applyLineAttributes(_cursor, attributes);
                _lineEnded = true;
                start = i + 1;
            } else if (needsStandIn(ch)) {
                if (i > start)
                    insertRun(text.mid(start, i - start), format);
                const bool endsLine = i + 1 < text.size() ? text.at(i + 1) == u'\n' : beforeLineFeed;
                const bool isBreak = ch == u'\r' || ch == QChar::ParagraphSeparator;
                insertRun(QString(isBreak && !endsLine ? lineBreakStandIn : hiddenStandIn), standInFormat(format, ch));
                start = i + 1;
            }
        }
        if (start < text.size())
            insertRun(start == 0 ? text : text.mid(start), format);
    }

    void insertEmbed(const Json &embed, const Json &attributes)
    {
        if (embed.size() != 1)
            refuse("an embed object must have exactly one key, its type");
        const auto entry = embed.begin();
        const bool isText = entry.value().is_string();
        // Data that is no string is kept as its JSON text and marked with `!isText`;
        // Writer::embed() parses such data again, so a number or object does not come back as a
        // string.
        const QString data = isText ? fromStd(entry.value().get<std::string>()) : fromStd(dumpJson(entry.value()));
        startLine();
        _cursor.insertText(QString(objectCharacter),
                           charFormatFrom(attributes, EmbedFormat::make(fromStd(entry.key()), data, !isText)));
    }

    void insertRun(const QString &text, const QTextCharFormat &format)
    {
        startLine();
        _cursor.insertText(text, format);
    }

    // A line feed already read ends the current block; the next content opens a new one.
    void startLine()
    {
        if (_lineEnded) {
            // The block is opened only when more content comes, so the last "\n" leaves no extra
            // empty block: "a\n" stays one block. The empty formats keep a heading, list or quote
            // of the line before from passing to the new one.
            if (_started)
                _cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            _lineEnded = false;
        }
        _started = true;
    }

    const QTextCharFormat &formatFor(const Json &attributes)
    {
        // Neighbouring texts with the same attributes reuse the last format. The first comparison
        // works too, as empty attributes match the default format. The reference returned holds
        // until the next call with other attributes.
        if (attributes != _lastAttributes) {
            _lastAttributes = attributes;
            _lastFormat = charFormatFrom(attributes);
        }
        return _lastFormat;
    }

    QTextCursor _cursor;
    // Set once the first content is placed; that content uses the block every QTextDocument starts
    // with.
    bool _started = false;
    // True between a "\n" and the next content, and so also at the end of well-formed content.
    bool _lineEnded = false;
    Json _lastAttributes = Json::object();
    QTextCharFormat _lastFormat;
};

// Appends operations in normal form.
class Writer
{
public:
    // Joins the text to the operation before it when that is a text with equal attributes. A plain
    // line "ab" and its "\n" become one insert "ab\n", while a bold "ab" and a plain "\n" stay
    // two.
    void text(const QString &text, Json attributes)
    {
        if (!_operations.empty()) {
            Json &last = _operations.back();
            const auto lastAttributes = last.find("attributes");
            // An operation without attributes has no such key, so a missing key has to equal an
            // empty object.
            const bool sameAttributes = lastAttributes == last.end() ? attributes.empty() : *lastAttributes == attributes;
            // The insert of an embed is an object, so text is never added to one.
            if (last["insert"].is_string() && sameAttributes) {
                last["insert"].get_ref<std::string &>() += toStd(text);
                return;
            }
        }
        append(toStd(text), std::move(attributes));
    }

    void embed(const QTextCharFormat &format, Json attributes)
    {
        const QString data = EmbedFormat::data(format);
        Json value = toStd(data);
        if (EmbedFormat::dataIsJson(format)) {
            try {
                value = parseJson(value.get_ref<const std::string &>());
            } catch (const std::runtime_error &) { // kept as the text it is
            }
        }
        // The double braces make an object with one entry, the embed's type as key and its data as
        // value, which is the form insertEmbed() demands.
        append(Json{{toStd(EmbedFormat::type(format)), std::move(value)}}, std::move(attributes));
    }

    Json take() { return std::move(_operations); }

private:
    void append(Json insert, Json attributes)
    {
        Json operation = Json::object();
        operation["insert"] = std::move(insert);
        // Empty attributes are left out, which text() relies on when it compares.
        if (!attributes.empty())
            operation["attributes"] = std::move(attributes);
        _operations.push_back(std::move(operation));
    }

    Json _operations = Json::array();
};

} // namespace

void DeltaCodec::read(const Json &content, QTextDocument &document)
{
    // Loading is not recorded as an undo step. The former setting is put back on both ways out.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    try {
        Reader(document).read(content);
    } catch (...) {
        // A failure part way leaves the document empty instead of half filled; what it held before
        // is gone in either case.
        document.clear();
        document.setUndoRedoEnabled(undo);
        throw;
    }
    document.setUndoRedoEnabled(undo);
}

Json DeltaCodec::write(const QTextDocument &document)
{
    Writer writer;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString text = fragment.text();
            if (!EmbedFormat::isEmbed(format)) {
                writer.text(literalText(text, format), inlineAttributes(format));
                continue;
            }
            // Only the object characters of an embed format are embeds; text
            // typed right after one inherits its format but stays text.
            qsizetype start = 0;
            // Runs one step past the end so that text after the last object character is written
            // too. For an object character followed by "ab", step 0 writes the embed and step 3
            // the text. Neighbouring embeds with equal formats share one fragment, so each object
            // character writes its own operation.
            for (qsizetype i = 0; i <= text.size(); ++i) {
                if (i < text.size() && text.at(i) != objectCharacter)
                    continue;
                if (i > start)
                    writer.text(literalText(text.mid(start, i - start), format), inlineAttributes(format));
                if (i < text.size())
                    writer.embed(format, inlineAttributes(format));
                start = i + 1;
            }
        }
        // The block end carries the line attributes and joins the text before it if both have
        // none. The last block gets one as well, which read() requires.
        writer.text(QStringLiteral("\n"), lineAttributes(block));
    }
    return writer.take();
}

QString DeltaCodec::plainText(const QTextDocument &document)
{
    QString text;
    text.reserve(document.characterCount());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            text += literalText(it.fragment().text(), it.fragment().charFormat());
        text += u'\n';
    }
    return text;
}

Json DeltaCodec::emptyContent()
{
    // The least content that read() accepts, as an array without operations is refused.
    return Json::array({Json{{"insert", "\n"}}});
}

QString DeltaCodec::colorText(const QColor &color)
{
    // rgba() puts the alpha digits first and number() drops leading zeros. Opaque red, ffff0000,
    // loses its ff and gives #ff0000; with alpha 80 it stays #80ff0000.
    QString hex = QString::number(color.rgba(), 16);
    if (hex.size() == 8 && hex.startsWith(QLatin1String("ff")))
        hex.remove(0, 2);
    return u'#' + hex;
}

QColor DeltaCodec::colorFromText(const QString &text)
{
    // The short form #rgb has four characters and goes to QColor together with the colour names.
    if (text.startsWith(u'#') && text.size() != 4) {
        bool ok = false;
        const uint value = text.mid(1).toUInt(&ok, 16);
        const qsizetype digits = text.size() - 1;
        // The digit count is checked as well, since nine digits with leading zeros would still fit
        // the number.
        if (!ok || digits > 8)
            return {};
        // Six digits are an opaque colour; other lengths keep their alpha digits.
        return QColor::fromRgba(digits == 6 ? (0xFF000000u | value) : value);
    }
    return QColor::fromString(text);
}

} // namespace kestrova

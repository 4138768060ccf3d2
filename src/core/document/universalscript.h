#pragma once

#include "common/json.h"
#include "properties/properties.h"

#include <QString>
#include <QTextDocument>

#include <memory>
#include <optional>

namespace kestrova {

// One script of a document: a name, its "Script" properties level and its
// rich-text content as a QTextDocument (see DeltaCodec for the model: one
// QTextBlock per line, a bookmark is one U+FFFC object character).
//
// The editor edits `document()` in place; the prompter lays out a deep copy
// (`fromJson(toJson())`); exports take `plainText()`, imports make new content
// with PlainTextHelper or ContentJsonWriter.
class UniversalScript
{
public:
    // With `document` uses it; else parses `documentData` (the JSON text of a
    // content array); else starts with the empty content. Makes a new id.
    // Throws std::runtime_error for content that cannot be read.
    UniversalScript(QString name, std::shared_ptr<Properties> properties,
                    std::unique_ptr<QTextDocument> document = {},
                    const std::optional<QString> &documentData = std::nullopt);
    ~UniversalScript();
    UniversalScript(const UniversalScript &) = delete;
    UniversalScript &operator=(const UniversalScript &) = delete;

    // Random UUID made at creation; never stored.
    const QString &id() const { return _id; }
    const QString &name() const { return _name; }
    void setName(QString name) { _name = std::move(name); }
    const std::shared_ptr<Properties> &properties() const { return _properties; }
    QTextDocument *document() const { return _document.get(); }

    // The content in Delta normal form.
    Json content() const;
    // Content offsets 0 to end: embeds as U+FFFC, every line ending with "\n".
    QString plainText() const;

    // {"name", "properties" (with its whole parent chain), "document"}.
    Json toJson() const;
    // Builds the script with its own copy of the stored properties chain, or, given
    // `documentLevel`, with its own values under that live level (the stored copy of
    // the levels above is then not read). Throws std::runtime_error on a missing or
    // wrongly typed value.
    static std::unique_ptr<UniversalScript> fromJson(const Json &json,
                                                     std::shared_ptr<Properties> documentLevel = {});

    // Releases the content's change notifications.
    void close();

private:
    QString _id;
    QString _name;
    std::shared_ptr<Properties> _properties;
    std::unique_ptr<QTextDocument> _document;
};

} // namespace kestrova

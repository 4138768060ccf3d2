/*
 * Holds a script's text as a live QTextDocument and converts it to and from JSON through
 * DeltaCodec. fromJson checks the fields, decodes the content itself and hands the finished
 * document to the constructor; other callers can let the constructor decode JSON text. Either way
 * _document is set once construction ends, and the other methods rely on that without checking.
 */
#include "document/universalscript.h"

#include "document/deltacodec.h"
#include "common/json.h"

#include <QTextDocument>
#include <QUuid>

#include <stdexcept>

namespace kestrova {

UniversalScript::UniversalScript(QString name, std::shared_ptr<Properties> properties,
                                 std::unique_ptr<QTextDocument> document,
                                 const std::optional<QString> &documentData)
    : _id(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , _name(std::move(name))
    , _properties(std::move(properties))
    , _document(std::move(document))
{
    // A given document is used as it is, and documentData is then ignored.
    if (_document)
        return;
    _document = std::make_unique<QTextDocument>();
    DeltaCodec::read(documentData ? parseJson(*documentData) : DeltaCodec::emptyContent(), *_document);
}

UniversalScript::~UniversalScript() = default;

Json UniversalScript::content() const
{
    return DeltaCodec::write(*_document);
}

QString UniversalScript::plainText() const
{
    return DeltaCodec::plainText(*_document);
}

Json UniversalScript::toJson() const
{
    Json json = Json::object();
    json["name"] = toStd(_name);
    json["properties"] = _properties->toJson();
    json["document"] = content();
    return json;
}

std::unique_ptr<UniversalScript> UniversalScript::fromJson(const Json &json, std::shared_ptr<Properties> documentLevel)
{
    if (!json.is_object())
        throw std::runtime_error("Unexpected script: not an object");
    const auto name = json.find("name");
    if (name == json.end() || !name->is_string())
        throw std::runtime_error("Unexpected script name: missing or not a text");
    const auto properties = json.find("properties");
    if (properties == json.end())
        throw std::runtime_error("Unexpected script properties: missing");
    const auto content = json.find("document");
    if (content == json.end() || !content->is_array())
        throw std::runtime_error("Unexpected script document: missing or not an array");

    // Content is decoded before the script exists, so a read that throws leaves no half-built
    // script; the local pointer frees the document.
    auto document = std::make_unique<QTextDocument>();
    DeltaCodec::read(*content, *document);
    auto level = documentLevel ? Properties::fromJson(*properties, std::move(documentLevel))
                               : Properties::fromJson(*properties);
    return std::make_unique<UniversalScript>(fromStd(name->get<std::string>()), std::move(level), std::move(document));
}

void UniversalScript::close()
{
    // The null signal, receiver and method match every connection from the document's signals; the
    // text itself stays and can still be read.
    QObject::disconnect(_document.get(), nullptr, nullptr, nullptr);
}

} // namespace kestrova

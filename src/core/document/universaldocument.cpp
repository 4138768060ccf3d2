/*
 * Builds, edits and serialises a list of scripts that hang under one shared properties level.
 * Loading goes from text through parseJson to fromJson, which makes the document's level first and
 * then hands it to each script as parent; toJson walks the same tree back. Access by index is
 * range-checked in script(), which removeScript relies on. The active index is stored separately
 * and is not adjusted when scripts are added or removed.
 */
#include "document/universaldocument.h"

#include "common/json.h"

#include <cstdint>
#include <stdexcept>

namespace kestrova {

UniversalDocument::UniversalDocument(std::shared_ptr<Properties> properties)
    : _properties(std::move(properties))
{
}

UniversalDocument UniversalDocument::empty(std::shared_ptr<Properties> settingsLevel)
{
    return UniversalDocument(std::make_shared<Properties>(Properties::levelDocument, std::move(settingsLevel)));
}

UniversalScript &UniversalDocument::script(int index) const
{
    if (index < 0 || index >= scriptCount())
        throw std::runtime_error("Unexpected script index: " + std::to_string(index));
    return *_scripts[index];
}

std::optional<int> UniversalDocument::activeScriptIndexInRange() const
{
    // Compared as 64-bit values before the narrowing to int: 4294967296 with two scripts is
    // refused here, where casting first would turn it into 0.
    if (!_activeScriptIndex || *_activeScriptIndex < 0 || *_activeScriptIndex >= scriptCount())
        return std::nullopt;
    return int(*_activeScriptIndex);
}

QString UniversalDocument::generateScriptName() const
{
    int count = 0;
    // Counts names, not the numbers in them: "Intro" and "MyScript7" give a count of 1, so the
    // next name is "MyScript2".
    for (const auto &script : _scripts)
        count += script->name().startsWith(QLatin1String("MyScript"));
    return QStringLiteral("MyScript") + QString::number(count + 1);
}

UniversalScript &UniversalDocument::addScript(const std::optional<QString> &documentData, const QString &name)
{
    auto properties = std::make_shared<Properties>(Properties::levelScript, _properties);
    // The script is fully built before push_back, so content that fails to parse throws and leaves
    // the list as it was.
    _scripts.push_back(std::make_unique<UniversalScript>(name.isEmpty() ? generateScriptName() : name,
                                                         std::move(properties), nullptr, documentData));
    return *_scripts.back();
}

void UniversalDocument::removeScript(int index)
{
    // The range check in script() throws before erase could be given a bad iterator.
    script(index).close();
    _scripts.erase(_scripts.begin() + index);
}

Json UniversalDocument::toJson() const
{
    Json scripts = Json::array();
    for (const auto &script : _scripts)
        scripts.push_back(script->toJson());
    Json json = Json::object();
    json["properties"] = _properties->toJson();
    json["scripts"] = std::move(scripts);
    // No active index is written as null, which fromJson reads the same way as a missing key.
    json["activeScriptIndex"] = _activeScriptIndex ? Json(*_activeScriptIndex) : Json(nullptr);
    return json;
}

UniversalDocument UniversalDocument::fromJson(const Json &json, std::shared_ptr<Properties> settingsLevel)
{
    if (!json.is_object())
        throw std::runtime_error("Unexpected document: not a JSON object");
    const auto properties = json.find("properties");
    if (properties == json.end())
        throw std::runtime_error("Unexpected document properties: missing");
    UniversalDocument document(settingsLevel ? Properties::fromJson(*properties, std::move(settingsLevel))
                                             : Properties::fromJson(*properties));

    const auto scripts = json.find("scripts");
    if (scripts == json.end() || !scripts->is_array())
        throw std::runtime_error("Unexpected document scripts: missing or not an array");
    for (const Json &script : *scripts)
        document._scripts.push_back(UniversalScript::fromJson(script, document._properties));

    // Any integer is kept, even one naming no script.
    const auto active = json.find("activeScriptIndex");
    if (active != json.end() && !active->is_null()) {
        // is_number_integer also accepts unsigned values, so those above INT64_MAX are refused
        // separately: 9223372036854775808 would otherwise turn negative in get<int64_t>.
        if (!active->is_number_integer()
            || (active->is_number_unsigned() && active->get<uint64_t>() > uint64_t(INT64_MAX)))
            throw std::runtime_error("Unexpected activeScriptIndex: " + dumpJson(*active)
                                     + " is not a 64-bit integer or null");
        document._activeScriptIndex = active->get<int64_t>();
    }
    return document;
}

UniversalDocument UniversalDocument::fromJsonText(std::string_view text, std::shared_ptr<Properties> settingsLevel)
{
    return fromJson(parseJson(text), std::move(settingsLevel));
}

void UniversalDocument::close()
{
    for (const auto &script : _scripts)
        script->close();
}

} // namespace kestrova

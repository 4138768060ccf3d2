#pragma once

#include "common/json.h"
#include "document/universalscript.h"
#include "properties/properties.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrova {

// A document: its "Document" properties level and its scripts in tab order.
// Its JSON text is the native file (".kvud"), the text handed to the
// prompter and the text exchanged between host and controller.
class UniversalDocument
{
public:
    // A document with a new "Document" level under `settingsLevel`, no scripts
    // and no active script.
    static UniversalDocument empty(std::shared_ptr<Properties> settingsLevel);

    UniversalDocument(UniversalDocument &&) = default;
    UniversalDocument &operator=(UniversalDocument &&) = default;

    const std::shared_ptr<Properties> &properties() const { return _properties; }

    const std::vector<std::unique_ptr<UniversalScript>> &scripts() const { return _scripts; }
    int scriptCount() const { return int(_scripts.size()); }
    // Throws std::runtime_error for an index out of range.
    UniversalScript &script(int index) const;

    // The index as read or set: it may name no script (a hand-edited or foreign
    // file), and is kept so that the file writes back unchanged. Users that need
    // the script go through activeScriptIndexInRange().
    std::optional<int64_t> activeScriptIndex() const { return _activeScriptIndex; }
    void setActiveScriptIndex(std::optional<int64_t> index) { _activeScriptIndex = index; }
    // The active index when it names one of the scripts, else none.
    std::optional<int> activeScriptIndexInRange() const;

    // "MyScript" followed by 1 + the number of scripts whose name begins with "MyScript".
    QString generateScriptName() const;
    // Appends a script with a new "Script" level under this document's level,
    // made from `documentData` (content JSON text) when given, else empty; an
    // empty name is replaced by generateScriptName(). The active index is the
    // caller's. Throws std::runtime_error for content that cannot be read.
    UniversalScript &addScript(const std::optional<QString> &documentData = std::nullopt, const QString &name = {});
    // Closes and removes the script at `index`; the active index is the caller's.
    void removeScript(int index);

    // {"properties", "scripts", "activeScriptIndex"}; dump with dumpJson for the file.
    Json toJson() const;
    // Each script's level is linked to the document's level, so a change to the document
    // reaches its scripts. Given `settingsLevel` (the live application settings), the
    // document's level is linked to it; otherwise it keeps the settings copy stored in the
    // JSON. The stored copies of the levels above are what the file carries: toJson writes
    // them afresh from the live chain. Throws std::runtime_error with a readable message
    // for anything malformed.
    static UniversalDocument fromJson(const Json &json, std::shared_ptr<Properties> settingsLevel = {});
    // Opens the JSON text of a native file or of a received document.
    // Throws as fromJson, also for bad JSON.
    static UniversalDocument fromJsonText(std::string_view text, std::shared_ptr<Properties> settingsLevel = {});

    // Closes every script's content.
    void close();

private:
    explicit UniversalDocument(std::shared_ptr<Properties> properties);

    std::shared_ptr<Properties> _properties;
    std::vector<std::unique_ptr<UniversalScript>> _scripts;
    std::optional<int64_t> _activeScriptIndex;
};

} // namespace kestrova

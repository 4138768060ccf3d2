/*
 * Checks a peer's file payload and builds a new one from it. All three keys are verified before
 * anything is copied, so the later string reads cannot meet a missing or mistyped value.
 */
#include "remote/remotefilepayload.h"

#include "files/filehelper.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace kestrova {

Json RemoteFilePayload::sanitized(const Json &payload)
{
    for (const char *key : {"path", "name", "bytes"}) {
        const auto found = payload.find(key);
        if (found == payload.end() || !found->is_string())
            throw std::runtime_error(std::string("Unexpected file payload: \"") + key + "\" is not a string");
    }
    // Starting from an empty object drops any further keys the peer added.
    Json safe = Json::object();
    // The path goes on unchanged; only the name is reduced and checked.
    safe["path"] = payload["path"];
    const QString name = FileHelper::lastPathComponent(fromStd(payload["name"].get<std::string>()));
    // A NUL would cut the name on the disk, other control characters confuse what shows it.
    if (std::any_of(name.cbegin(), name.cend(),
                    [](QChar character) { return character.category() == QChar::Other_Control; }))
        throw std::runtime_error("Unsupported file name in payload: control characters");
    safe["name"] = toStd(name);
    safe["bytes"] = payload["bytes"];
    return safe;
}

} // namespace kestrova

#include "remote/remotefilepayload.h"

#include "files/filehelper.h"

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
    Json safe = Json::object();
    safe["path"] = payload["path"];
    safe["name"] = toStd(FileHelper::lastPathComponent(fromStd(payload["name"].get<std::string>())));
    safe["bytes"] = payload["bytes"];
    return safe;
}

} // namespace kestrova

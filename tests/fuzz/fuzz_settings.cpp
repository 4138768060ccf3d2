// The settings store's file text and the application settings JSON inside it.
#include "settings/appsettings.h"
#include "settings/settingsstore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

using namespace kestrova;

namespace {

// Settings we wrote must read back and write the same text again.
void readSettings(const Json &json)
{
    std::string written;
    try {
        written = dumpJson(AppSettings::fromJson(json).toJson());
    } catch (const std::runtime_error &) {
        return;
    }
    if (dumpJson(AppSettings::fromJson(parseJson(written)).toJson()) != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<Json> store = SettingsStore::parseStoreText(text);
    if (!store)
        return 0;
    readSettings(*store);
    const auto stored = store->find("appSettings");
    if (stored != store->end() && stored->is_string()) {
        try {
            readSettings(parseJson(stored->get<std::string>()));
        } catch (const std::runtime_error &) { // the stored text is not JSON
        }
    }
    return 0;
}

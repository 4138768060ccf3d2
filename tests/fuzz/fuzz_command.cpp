// Command records from outside: remote messages, assignment files, bookmark shortcuts.
#include "command/basecommand.h"
#include "command/keyboardinputcommand.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        const BaseCommand command = BaseCommand::fromJson(parseJson(std::string_view(reinterpret_cast<const char *>(data), size)));
        // What we write must read back as the same record with the same hash.
        const BaseCommand again = BaseCommand::fromJson(parseJson(dumpJson(command.toJson())));
        if (!(again == command) || again.hash() != command.hash() || command < again || again < command)
            std::abort();
        if (const auto key = command.as<KeyboardInputCommand>())
            (void)key->getKeyLabel();
    } catch (const std::runtime_error &) {
    }
    return 0;
}

#pragma once

#include "command/basecommand.h"

#include <QString>

#include <cstdint>
#include <optional>

class QKeyEvent;

namespace kestrova {

class KeyboardLayout;

// A key press: the logical key (independent of modifiers, see LogicalKeys)
// and whether Control, Shift and Alt were held. Meta is not recorded.
class KeyboardInputCommand : public BaseCommand
{
public:
    static constexpr CommandTypes commandType = CommandTypes::keyboardInput;

    KeyboardInputCommand(std::int64_t logicalKeyId, bool control, bool shift, bool alt);

    // The record of a key event: its physical key (see LogicalKeys::fromKeyEvent) and the
    // modifiers held; none for a key without a logical id. `layout` defaults to the system's.
    static std::optional<KeyboardInputCommand> fromKeyEvent(const QKeyEvent &event);
    static std::optional<KeyboardInputCommand> fromKeyEvent(const QKeyEvent &event, const KeyboardLayout *layout);

    std::int64_t logicalKeyId() const;
    bool control() const;
    bool shift() const;
    bool alt() const;

    // "Control-Shift-A", "Shift-Arrow Up", "Space".
    QString getKeyLabel() const;
    static QString fixKeyLabel(const QString &label);

    static KeyboardInputCommand fromJson(const Json &json);

private:
    friend class BaseCommand;
    explicit KeyboardInputCommand(const BaseCommand &command)
        : BaseCommand(command)
    {
    }
};

} // namespace kestrova

#pragma once

#include "command/basecommand.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kestrova {

// A key press: the logical key (independent of modifiers, see LogicalKeys)
// and whether Control, Shift and Alt were held. Meta is not recorded.
class KeyboardInputCommand : public BaseCommand
{
public:
    static constexpr CommandTypes commandType = CommandTypes::keyboardInput;

    KeyboardInputCommand(std::int64_t logicalKeyId, bool control, bool shift, bool alt);

    // The record of a Qt key event; none for a key without a logical id.
    static std::optional<KeyboardInputCommand> fromQtKey(int qtKey, Qt::KeyboardModifiers modifiers);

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

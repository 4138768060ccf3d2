/*
 * Builds key press records from Qt events, from JSON or from plain values, and turns them into a
 * readable label. The factories end in the four-argument constructor, which stores the values as
 * JSON fields, and the accessors read them back from there. LogicalKeys supplies both the id of a
 * key and the text of its label.
 */
#include "command/keyboardinputcommand.h"

#include "command/jsonfields.h"
#include "command/logicalkeys.h"
#include "input/keyboardlayout.h"

#include <QKeyEvent>

namespace kestrova {

// The field names here must match those used by the accessors and by fromJson.
KeyboardInputCommand::KeyboardInputCommand(std::int64_t logicalKeyId, bool control, bool shift, bool alt)
    : BaseCommand(commandType, Json::object({{"logicalKeyId", logicalKeyId},
                                             {"control", control},
                                             {"shift", shift},
                                             {"alt", alt}}))
{
}

std::optional<KeyboardInputCommand> KeyboardInputCommand::fromKeyEvent(const QKeyEvent &event)
{
    return fromKeyEvent(event, KeyboardLayout::system());
}

std::optional<KeyboardInputCommand> KeyboardInputCommand::fromKeyEvent(const QKeyEvent &event, const KeyboardLayout *layout)
{
    // The id already leaves the modifiers out, so Shift+1 gives the id of "1" with shift set, not
    // the id of "!".
    const std::optional<std::int64_t> id = LogicalKeys::fromKeyEvent(event, layout);
    if (!id)
        return std::nullopt;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
#ifdef Q_OS_MACOS
    // Qt reports the Command key as Control and the Control key as Meta there.
    const bool control = modifiers.testFlag(Qt::MetaModifier);
#else
    const bool control = modifiers.testFlag(Qt::ControlModifier);
#endif
    return KeyboardInputCommand(*id, control, modifiers.testFlag(Qt::ShiftModifier),
                                modifiers.testFlag(Qt::AltModifier));
}

std::int64_t KeyboardInputCommand::logicalKeyId() const
{
    return field("logicalKeyId").get<std::int64_t>();
}

bool KeyboardInputCommand::control() const
{
    return field("control").get<bool>();
}

bool KeyboardInputCommand::shift() const
{
    return field("shift").get<bool>();
}

bool KeyboardInputCommand::alt() const
{
    return field("alt").get<bool>();
}

// Joins the held modifiers in the fixed order Control, Shift, Alt with hyphens and appends the
// key. Control and Shift with id 0x61 grow from "Control" to "Control-Shift" to "Control-Shift-A".
QString KeyboardInputCommand::getKeyLabel() const
{
    QString label;
    if (control())
        label += QLatin1String("Control");
    if (shift()) {
        if (!label.isEmpty())
            label += QLatin1Char('-');
        label += QLatin1String("Shift");
    }
    if (alt()) {
        if (!label.isEmpty())
            label += QLatin1Char('-');
        label += QLatin1String("Alt");
    }
    // The last hyphen is added only after a modifier, so a plain key gets no leading hyphen.
    if (!label.isEmpty())
        label += QLatin1Char('-');
    return label + fixKeyLabel(LogicalKeys::label(logicalKeyId()));
}

// The label of the space key is the blank itself, which would be invisible on screen; other labels
// pass through unchanged.
QString KeyboardInputCommand::fixKeyLabel(const QString &label)
{
    return label == QLatin1String(" ") ? QStringLiteral("Space") : label;
}

KeyboardInputCommand KeyboardInputCommand::fromJson(const Json &json)
{
    constexpr std::string_view owner = "keyboardInput";
    // Read in key order, so that an error names the first bad key.
    const std::int64_t logicalKeyId = JsonFields::requireInt64(json, "logicalKeyId", owner);
    const bool control = JsonFields::requireBool(json, "control", owner);
    const bool shift = JsonFields::requireBool(json, "shift", owner);
    const bool alt = JsonFields::requireBool(json, "alt", owner);
    return KeyboardInputCommand(logicalKeyId, control, shift, alt);
}

} // namespace kestrova

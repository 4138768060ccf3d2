#pragma once

#include "command/basecommand.h"
#include "command/prompteractions.h"

namespace kestrova {

// A button of an on-screen panel. `parameter` is null for every action but
// toScriptWithParameter ([script index]) and toBookmarkWithParameter
// ([bookmark index]).
class PanelInputCommand : public BaseCommand
{
public:
    static constexpr CommandTypes commandType = CommandTypes::panelInput;

    // `parameter` must be null or a JSON array.
    explicit PanelInputCommand(PrompterActions prompterAction, Json parameter = nullptr);

    PrompterActions prompterAction() const;
    // A JSON array, or null when the action takes no parameter.
    const Json &parameter() const;

    // An action name that is not recognised (letter case ignored) reads as unknown.
    static PanelInputCommand fromJson(const Json &json);

private:
    friend class BaseCommand;
    explicit PanelInputCommand(const BaseCommand &command)
        : BaseCommand(command)
    {
    }
};

} // namespace kestrova

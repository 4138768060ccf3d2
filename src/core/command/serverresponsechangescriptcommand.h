#pragma once

#include "command/basecommand.h"

namespace kestrova {

// The host answers a change of script with the result of setting that script up.
class ServerResponseChangeScriptCommand : public BaseCommand
{
public:
    static constexpr CommandTypes commandType = CommandTypes::serverResponseChangeScript;

    // `setupScriptResult` must be a JSON object.
    ServerResponseChangeScriptCommand(int scriptIndex, Json setupScriptResult);

    int scriptIndex() const;
    const Json &setupScriptResult() const;

    static ServerResponseChangeScriptCommand fromJson(const Json &json);

private:
    friend class BaseCommand;
    explicit ServerResponseChangeScriptCommand(const BaseCommand &command)
        : BaseCommand(command)
    {
    }
};

} // namespace kestrova

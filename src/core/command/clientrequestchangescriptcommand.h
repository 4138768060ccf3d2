#pragma once

#include "command/basecommand.h"

namespace kestrova {

// The controller asks its host to switch to another script of the document.
class ClientRequestChangeScriptCommand : public BaseCommand
{
public:
    static constexpr CommandTypes commandType = CommandTypes::clientRequestChangeScript;

    explicit ClientRequestChangeScriptCommand(int scriptIndex);

    int scriptIndex() const;

    static ClientRequestChangeScriptCommand fromJson(const Json &json);

private:
    friend class BaseCommand;
    explicit ClientRequestChangeScriptCommand(const BaseCommand &command)
        : BaseCommand(command)
    {
    }
};

} // namespace kestrova

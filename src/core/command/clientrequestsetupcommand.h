#pragma once

#include "command/basecommand.h"

#include <QString>

namespace kestrova {

// The controller asks its host to set up the prompter with a document.
class ClientRequestSetupCommand : public BaseCommand
{
public:
    static constexpr CommandTypes commandType = CommandTypes::clientRequestSetup;

    // `universalDocument` is the document's JSON text; `fullScreenMode` a frame-mode name.
    ClientRequestSetupCommand(const QString &universalDocument, int editorCursorOffset,
                              const QString &fullScreenMode);

    QString universalDocument() const;
    int editorCursorOffset() const;
    QString fullScreenMode() const;

    static ClientRequestSetupCommand fromJson(const Json &json);

private:
    friend class BaseCommand;
    explicit ClientRequestSetupCommand(const BaseCommand &command)
        : BaseCommand(command)
    {
    }
};

} // namespace kestrova

#pragma once

#include "common/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace kestrova {

// What the host's remote link asks of the editor. The defaults have no document and refuse
// documents sent by a controller; the editor installs its own port on the remote manager service.
class RemoteEditorPort
{
public:
    struct OpenDocument
    {
        // The JSON text of the open document, none when no document is open.
        std::optional<QString> jsonDocument;
        // The selection's base offset in the active script's editor, -1 without a document.
        int editorCursorOffset = -1;
    };

    virtual ~RemoteEditorPort() = default;

    virtual OpenDocument documentForRemote();
    // Opens a document a controller sent ("name" is a bare file name already); none when it
    // was opened, else the error text for the controller.
    virtual QCoro::Task<std::optional<QString>> openDocumentFromRemote(Json payload);
};

} // namespace kestrova

#pragma once

#include "remote/remoteeditorport.h"

namespace kestrova {

// The host's editor as the remote link sees it: the registered editor controller's open
// document and cursor, and documents a controller sends opened in it.
class EditorRemotePort : public RemoteEditorPort
{
public:
    OpenDocument documentForRemote() override;
    QCoro::Task<std::optional<QString>> openDocumentFromRemote(Json payload) override;
};

} // namespace kestrova

/*
 * Supplies the fallback answers used until an editor installs its own port: no open document, and
 * a fixed error text for documents sent by a controller.
 */
#include "remote/remoteeditorport.h"

namespace kestrova {

RemoteEditorPort::OpenDocument RemoteEditorPort::documentForRemote()
{
    return {};
}

QCoro::Task<std::optional<QString>> RemoteEditorPort::openDocumentFromRemote(Json)
{
    co_return QStringLiteral("Unsupported: this host does not open documents from a controller");
}

} // namespace kestrova

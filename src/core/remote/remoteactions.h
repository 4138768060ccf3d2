/*
 * Names the kinds of message that host and controller exchange. RemoteManagerService writes them
 * into outgoing messages and compares incoming actions with them exactly, so changing a value
 * breaks the link with a peer that still uses the old one.
 */
#pragma once

#include <QString>

namespace kestrova {

// The action names of remote messages, exact as they travel.
namespace RemoteActions {
inline const QString clientInfoRequest = QStringLiteral("Action_ClientInfoRequest");
inline const QString clientInfoResponse = QStringLiteral("Action_ClientInfoResponse");
inline const QString clientShouldDisconnect = QStringLiteral("Action_ClientShouldDisconnect");
inline const QString documentRequest = QStringLiteral("Action_DocumentRequest");
inline const QString documentResponse = QStringLiteral("Action_DocumentResponse");
inline const QString remoteSendDocumentRequest = QStringLiteral("Action_RemoteSendDocumentRequest");
inline const QString remoteSendDocumentResponse = QStringLiteral("Action_RemoteSendDocumentResponse");
inline const QString serverSaveRemoteDocumentRequest = QStringLiteral("Action_ServerSaveRemoteDocumentRequest");
// Travels in both directions, and is repeated inside the payload as "command".
inline const QString prompterCommand = QStringLiteral("Action_PrompterCommand");
} // namespace RemoteActions

} // namespace kestrova

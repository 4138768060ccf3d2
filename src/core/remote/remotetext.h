#pragma once

#include <QString>

namespace kestrova {

// The three kinds of text on the link, told apart before any JSON is read.
class RemoteText
{
public:
    enum class Kind { closeRequestDispose, closeRequestServerNotActive, tickValues, message };

    // Host to controller: the host drops this connection.
    static inline const QString closeRequestDispose = QStringLiteral("Internal_CloseRequest_Dispose");
    // Host to controller: this host is not active.
    static inline const QString closeRequestServerNotActive = QStringLiteral("Internal_CloseRequest_ServerNotActive");
    static inline const QString tickValuesPrefix = QStringLiteral("[SYNC-TICK-VALUES]|");

    // Control texts first, then the scroll-values line, anything else is a remote message.
    static Kind classify(const QString &text);
};

} // namespace kestrova

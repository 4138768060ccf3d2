#pragma once

#include <QString>
#include <QtGlobal>

namespace kestrova {

// The folder where a host keeps the documents controllers send (FileHelper::getCacheRemoteDirectory):
// bounded in total size and rid of what could not be opened. The editor removes a received
// document once another replaces it; this catches what that leaves behind.
class RemoteDocumentCache
{
public:
    // Received documents are kept up to this total, newest first. The one being stored and the
    // newest before it (the open one, if any) stay whatever their size.
    static constexpr qint64 maxTotalBytes = 64ll * 1024 * 1024;

    // Drops the oldest received documents until those left and `incomingBytes` fit in maxTotalBytes.
    static void makeRoomFor(qint64 incomingBytes);
    // Removes a received document that could not be opened, and the numbered folder made for it
    // once empty. A location outside the folder is left alone.
    static void discard(const QString &location);
};

} // namespace kestrova

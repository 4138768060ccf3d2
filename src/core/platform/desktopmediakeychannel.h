#pragma once

#include "command/mediaeventtypes.h"
#include "input/mediakeychannel.h"

#include <QObject>
#include <QString>

#include <memory>

namespace kestrova {

class AppLogger;
class MediaKeyEventFilter;
class MprisPlayer;

// The media-key channel of desktop systems. While listening, media keys that reach a window
// of the program become media events, and on Linux the program is an MPRIS player on the
// session bus, so that keys the desktop takes (keyboards, headsets, Bluetooth clickers) reach
// it while another window has focus. Desktops need no permission for either.
class DesktopMediaKeyChannel : public QObject, public MediaKeyChannel
{
    Q_OBJECT

public:
    // `identity` is the player's name shown by desktop media controls; `logger` may be null.
    DesktopMediaKeyChannel(const QString &identity, AppLogger *logger, QObject *parent = nullptr);
    ~DesktopMediaKeyChannel() override;

    QVariant invokeMethod(const QString &method) override;

    bool isListening() const { return _filter != nullptr; }

private:
    void startListening();
    void stopListening();
    void report(MediaEventTypes type);

    std::unique_ptr<MediaKeyEventFilter> _filter;
#ifdef Q_OS_LINUX
    std::unique_ptr<MprisPlayer> _mpris;
#endif
};

} // namespace kestrova

#pragma once

#include "command/mediaeventtypes.h"

#include <QObject>
#include <QString>

#include <functional>

namespace kestrova {

class AppLogger;

// The program as an MPRIS media player on the session bus, so that media keys reach it while
// another window has focus. It owns the bus name "org.mpris.MediaPlayer2.kestrova" (another
// instance already holding it: ".instance<pid>" appended, as MPRIS asks) between
// registerOnBus() and unregister().
class MprisPlayer : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *busName = "org.mpris.MediaPlayer2.kestrova";
    static constexpr const char *objectPath = "/org/mpris/MediaPlayer2";

    using Report = std::function<void(MediaEventTypes type)>;

    // `logger` may be null.
    MprisPlayer(const QString &identity, Report report, AppLogger *logger, QObject *parent = nullptr);
    ~MprisPlayer() override;

    // False when there is no session bus or the name cannot be had (logged once each).
    bool registerOnBus();
    void unregister();
    // The bus name held now; empty when not registered.
    const QString &registeredName() const { return _registeredName; }

private:

    QObject _object; // carries the two adaptors at objectPath
    AppLogger *_logger;
    QString _registeredName;
    bool _loggedNoBus = false;
    bool _loggedNoName = false;
};

} // namespace kestrova

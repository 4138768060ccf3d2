#pragma once

#include "voicefollowproblem.h"

#include <QObject>

#include <functional>
#include <memory>

namespace kestrova {

class AudioSource;
class PrompterController;
class PrompterFollower;

// The "Follow Voice" switch of one prompter, shared by every toggle that shows it (the
// control box, the remote panel). Made on first use as a child of the prompter's controller.
// On a controller it listens nowhere: it asks the host, whose microphone is by the presenter,
// and shows what the host reports.
class VoiceFollowSwitch : public QObject
{
    Q_OBJECT

public:
    // Makes the audio source for a microphone id (empty: the system default). Tests put a
    // recording in its place.
    using SourceFactory = std::function<std::unique_ptr<AudioSource>(const QByteArray &deviceId)>;
    static void setSourceFactory(SourceFactory factory);

    // Hands a wish for following to the peer that listens.
    using PeerRequest = std::function<void(bool on)>;

    static VoiceFollowSwitch &of(PrompterController &controller);
    ~VoiceFollowSwitch() override;

    bool isOn() const { return _follower || _peerOn; }
    // Turns following on (listening to the device set) or off; with a peer, asks the peer. A
    // problem found on the way turns it off again and is told through unavailable().
    void setOn(bool on);
    double level() const { return _level; }
    // The microphone to listen to (empty, the default: the system's own).
    void setDeviceId(const QByteArray &deviceId) { _deviceId = deviceId; }
    // The controller's wish, heard on the host: told through peerRequested(), then set.
    void setOnForPeer(bool on);

    // While `request` is set, setOn() asks the peer, and the state is what the peer last reported.
    void setPeer(PeerRequest request);
    bool hasPeer() const { return bool(_peer); }
    void setPeerState(bool on);

Q_SIGNALS:
    void changed();
    void peerRequested(bool on);
    void levelChanged(double level);
    void unavailable(kestrova::VoiceFollowProblem problem);

private:
    explicit VoiceFollowSwitch(PrompterController &controller);

    PrompterController &_controller;
    std::unique_ptr<PrompterFollower> _follower;
    double _level = 0;
    QByteArray _deviceId;
    PeerRequest _peer;
    bool _peerOn = false;
};

} // namespace kestrova

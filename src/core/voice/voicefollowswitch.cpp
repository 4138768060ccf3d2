/*
 * Keeps one on/off state per prompter controller and makes or drops the follower behind it.
 * Without a peer, setOn builds a follower around a source from the replaceable factory and passes
 * on its level and problem signals. With a peer, the wish only goes to the callback, and the state
 * changes when setPeerState reports it. The switch is a direct child of the controller, so a child
 * lookup finds it again and it is destroyed with its controller.
 */
#include "voicefollowswitch.h"

#include "microphoneaudiosource.h"
#include "prompterfollower.h"

#include "prompter/promptercontroller.h"

namespace kestrova {

namespace {

VoiceFollowSwitch::SourceFactory &sourceFactory()
{
    static VoiceFollowSwitch::SourceFactory factory = [](const QByteArray &deviceId) -> std::unique_ptr<AudioSource> {
        return std::make_unique<MicrophoneAudioSource>(deviceId);
    };
    return factory;
}

} // namespace

void VoiceFollowSwitch::setSourceFactory(SourceFactory factory)
{
    sourceFactory() = std::move(factory);
}

VoiceFollowSwitch &VoiceFollowSwitch::of(PrompterController &controller)
{
    if (auto *found = controller.findChild<VoiceFollowSwitch *>(QString(), Qt::FindDirectChildrenOnly))
        return *found;
    return *new VoiceFollowSwitch(controller);
}

VoiceFollowSwitch::VoiceFollowSwitch(PrompterController &controller)
    : QObject(&controller), _controller(controller)
{
}

VoiceFollowSwitch::~VoiceFollowSwitch() = default;

void VoiceFollowSwitch::setOn(bool on)
{
    if (on == isOn())
        return;
    if (_peer) {
        _peer(on);
        return;
    }
    _level = 0;
    if (!on) {
        // It may be telling a problem right now: let it finish first.
        _follower->detach();
        // release() empties _follower before the signals go out, so isOn() already answers false
        // to their listeners.
        _follower.release()->deleteLater();
        Q_EMIT levelChanged(_level);
        Q_EMIT changed();
        return;
    }
    _follower = std::make_unique<PrompterFollower>(_controller, sourceFactory()(_deviceId));
    connect(_follower.get(), &PrompterFollower::levelChanged, this, [this](double level) {
        _level = level;
        Q_EMIT levelChanged(level);
    });
    connect(_follower.get(), &PrompterFollower::unavailable, this, [this](VoiceFollowProblem problem) {
        setOn(false);
        Q_EMIT unavailable(problem);
    });
    // Told before start(), so that a problem reported from within start() gives listeners "on"
    // first and "off" after it.
    Q_EMIT changed();
    _follower->start();
}

void VoiceFollowSwitch::setOnForPeer(bool on)
{
    Q_EMIT peerRequested(on);
    setOn(on);
}

void VoiceFollowSwitch::setPeer(PeerRequest request)
{
    _peer = std::move(request);
    // With no peer left to report, a state it reported earlier must not keep the switch on.
    if (!_peer)
        setPeerState(false);
}

void VoiceFollowSwitch::setPeerState(bool on)
{
    if (on == _peerOn)
        return;
    _peerOn = on;
    Q_EMIT changed();
}

} // namespace kestrova

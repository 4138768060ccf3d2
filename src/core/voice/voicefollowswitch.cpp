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

void VoiceFollowSwitch::setOn(bool on, const QByteArray &deviceId)
{
    if (on == isOn())
        return;
    _level = 0;
    if (!on) {
        // It may be telling a problem right now: let it finish first.
        _follower->detach();
        _follower.release()->deleteLater();
        Q_EMIT levelChanged(_level);
        Q_EMIT changed();
        return;
    }
    _follower = std::make_unique<PrompterFollower>(_controller, sourceFactory()(deviceId));
    connect(_follower.get(), &PrompterFollower::levelChanged, this, [this](double level) {
        _level = level;
        Q_EMIT levelChanged(level);
    });
    connect(_follower.get(), &PrompterFollower::unavailable, this, [this](VoiceFollowProblem problem) {
        setOn(false);
        Q_EMIT unavailable(problem);
    });
    Q_EMIT changed();
    _follower->start();
}

} // namespace kestrova

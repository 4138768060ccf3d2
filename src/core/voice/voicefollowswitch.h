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
class VoiceFollowSwitch : public QObject
{
    Q_OBJECT

public:
    // Makes the audio source for a microphone id (empty: the system default). Tests put a
    // recording in its place.
    using SourceFactory = std::function<std::unique_ptr<AudioSource>(const QByteArray &deviceId)>;
    static void setSourceFactory(SourceFactory factory);

    static VoiceFollowSwitch &of(PrompterController &controller);
    ~VoiceFollowSwitch() override;

    bool isOn() const { return bool(_follower); }
    // Turns following on (listening to `deviceId`) or off. A problem found on the way turns
    // it off again and is told through unavailable().
    void setOn(bool on, const QByteArray &deviceId = {});
    double level() const { return _level; }

Q_SIGNALS:
    void changed();
    void levelChanged(double level);
    void unavailable(kestrova::VoiceFollowProblem problem);

private:
    explicit VoiceFollowSwitch(PrompterController &controller);

    PrompterController &_controller;
    std::unique_ptr<PrompterFollower> _follower;
    double _level = 0;
};

} // namespace kestrova

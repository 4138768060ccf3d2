#pragma once

#include "followsteering.h"
#include "voicefollowproblem.h"
#include "voicefollowservice.h"

#include <QElapsedTimer>
#include <QObject>

#include <memory>
#include <optional>

namespace kestrova {

class AudioSource;
class PrompterController;
class UniversalScript;

// Voice follow on a prompter: listens, and steers each frame so that the spoken line sits at
// the cue marker. A manual input wins: following pauses until speech is found again at the
// place the input moved to. Detaches from the controller when destroyed.
class PrompterFollower : public QObject
{
    Q_OBJECT

public:
    PrompterFollower(PrompterController &controller, std::unique_ptr<AudioSource> source, QObject *parent = nullptr);
    ~PrompterFollower() override;

    // Starts listening (once connected: a problem may be told at once).
    void start();
    // Stops steering the controller's frames (the destructor does it too).
    void detach();
    // The word last heard, -1 before any.
    int wordIndex() const { return VoiceFollowWorker::wordIndexOf(_service.place()); }

Q_SIGNALS:
    void levelChanged(double level);
    void unavailable(kestrova::VoiceFollowProblem problem);

private:
    std::optional<double> _steer(double pos);
    // Starts listening afresh when the controller laid a script out since the last look.
    void _followLayout();

    PrompterController &_controller;
    bool _attached = true;
    VoiceFollowService _service;
    FollowSteering _steering;
    const UniversalScript *_laidOut = nullptr;
    QElapsedTimer _clock;
    qint64 _lastFrame = -1;
    // A manual input moved the text: re-anchor on the next frame, then wait for speech
    // heard after the move (a place of generation `_anchor`).
    bool _reanchor = false;
    quint32 _anchor = 0;
    int _anchorWord = -1;
};

} // namespace kestrova

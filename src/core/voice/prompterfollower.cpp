#include "prompterfollower.h"

#include "audiosource.h"

#include "document/universalscript.h"
#include "prompter/promptercontroller.h"

#include <algorithm>

namespace kestrova {

namespace {

constexpr double maxFrameSeconds = 0.1;

} // namespace

PrompterFollower::PrompterFollower(PrompterController &controller, std::unique_ptr<AudioSource> source,
                                   QObject *parent)
    : QObject(parent), _controller(controller), _service(std::move(source))
{
    connect(&_service, &VoiceFollowService::levelChanged, this, &PrompterFollower::levelChanged);
    connect(&_service, &VoiceFollowService::unavailable, this, &PrompterFollower::unavailable);
    connect(&controller, &PrompterController::inputPerformed, this, [this] {
        _reanchor = true;
        _steering.reset();
    });
    _clock.start();
    controller.setFrameSteering([this](double pos) { return _steer(pos); });
}

void PrompterFollower::start()
{
    _followLayout();
}

PrompterFollower::~PrompterFollower()
{
    detach();
}

void PrompterFollower::detach()
{
    if (!_attached)
        return;
    _attached = false;
    _controller.setFrameSteering({});
    disconnect(&_controller, nullptr, this, nullptr);
    _service.stop();
}

void PrompterFollower::_followLayout()
{
    if (!_controller.layoutScript() || _controller.layoutScript() == _laidOut)
        return;
    _laidOut = _controller.layoutScript();
    const QString text = _laidOut->plainText();
    _steering.setLayout(_controller.lines, text);
    _steering.reset();
    _reanchor = false;
    _anchor = 0;
    _service.start(text);
    // The prompter may open mid-script (at the editor's cursor) or be laid out anew there:
    // listen from the line at the cue marker.
    if (_controller.isScriptStateReady()) {
        const double cueOffset = _controller.cueMarkerVerticalPercentage * _controller.remoteViewSize.height();
        if (const int atCue = _steering.wordAt(_controller.scriptState().pos + cueOffset); atCue > 0)
            _service.moveTo(atCue);
    }
}

std::optional<double> PrompterFollower::_steer(double pos)
{
    _followLayout();
    if (!_laidOut)
        return std::nullopt;
    const qint64 now = _clock.nsecsElapsed();
    // A frame after a pause or a hidden window counts as one ordinary frame, not a leap.
    const double seconds = _lastFrame < 0 ? 0 : std::min(maxFrameSeconds, double(now - _lastFrame) / 1e9);
    _lastFrame = now;
    const double visibleHeight = _controller.remoteViewSize.height();
    const double cueOffset = _controller.cueMarkerVerticalPercentage * visibleHeight;
    if (_reanchor) {
        _reanchor = false;
        // Past the last word nothing more can be heard: following waits for the next input.
        const int atCue = _steering.wordAt(pos + cueOffset);
        _anchorWord = atCue < 0 ? _steering.wordCount() : atCue;
        _anchor = _service.moveTo(_anchorWord);
    }
    const quint64 place = _service.place();
    const int word = VoiceFollowWorker::wordIndexOf(place);
    // After a manual move the speed moves the text until speech is found at the new place.
    if (_anchor != 0 && (VoiceFollowWorker::generationOf(place) != _anchor || word < _anchorWord))
        return std::nullopt;
    return _steering.advance(pos, word, cueOffset, visibleHeight, seconds);
}

} // namespace kestrova

/*
 * Turns queued audio into a published place: prepare builds the follower for the script, hear
 * feeds it samples, and moveTo sets where it listens next. Until prepare has succeeded, samples
 * are dropped and the published word index is -1. The slots share the follower and the generation
 * without a lock, so they have to run on one thread.
 */
#include "voicefollowworker.h"

#include "voicefollower.h"


#include <span>

namespace kestrova {

VoiceFollowWorker::VoiceFollowWorker(QString scriptText, std::shared_ptr<VoicePlace> place)
    : _scriptText(std::move(scriptText)), _place(std::move(place))
{
}

VoiceFollowWorker::~VoiceFollowWorker() = default;

void VoiceFollowWorker::prepare()
{
    try {
        _follower = std::make_unique<VoiceFollower>(_scriptText);
    } catch (const VoiceFollower::Unavailable &error) {
        Q_EMIT unavailable(error.problem);
    } catch (const std::exception &error) {
        // A recogniser that does not start is as good as a missing model to the presenter.
        qWarning("Voice follow: %s", error.what());
        Q_EMIT unavailable(VoiceFollowProblem::modelNotInstalled);
    }
}

void VoiceFollowWorker::hear(const QByteArray &samples)
{
    if (!_follower)
        return;
    const std::span<const std::int16_t> heard(reinterpret_cast<const std::int16_t *>(samples.constData()),
                                              size_t(samples.size()) / sizeof(std::int16_t));
    if (!_follower->process(heard).isEmpty())
        _publish();
}

void VoiceFollowWorker::moveTo(int wordIndex, quint32 generation)
{
    _generation = generation;
    if (_follower)
        _follower->moveTo(wordIndex);
    // Published without waiting for a word, so readers see that the new generation has arrived.
    _publish();
}

void VoiceFollowWorker::_publish()
{
    // Generation 3 at word 7 is stored as (3 << 32) | 8.
    _place->store(pack(_generation, _follower ? _follower->wordIndex() : -1), std::memory_order_release);
}

} // namespace kestrova

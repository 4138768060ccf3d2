/*
 * Runs speech following on a thread of its own: samples from the audio source are queued to a
 * worker, which writes the place it has reached into an atomic shared with this object. Each start
 * makes a fresh worker, while the thread, the source and the atomic are kept. A generation
 * counter, raised by start and by every manual move, tells places heard after a move from those
 * heard before it.
 */
#include "voicefollowservice.h"

#include "audiosource.h"

namespace kestrova {

VoiceFollowService::VoiceFollowService(std::unique_ptr<AudioSource> source, QObject *parent)
    : QObject(parent), _source(std::move(source))
{
    qRegisterMetaType<kestrova::VoiceFollowProblem>();
    connect(_source.get(), &AudioSource::levelChanged, this, &VoiceFollowService::levelChanged);
    _thread.setObjectName(QStringLiteral("voice-follow"));
    _thread.start(QThread::LowPriority);
}

VoiceFollowService::~VoiceFollowService()
{
    // The worker's deletion has to be posted while the thread's loop still runs, and wait() keeps
    // the QThread from being destroyed while running.
    stop();
    _thread.quit();
    _thread.wait();
}

void VoiceFollowService::start(const QString &scriptText)
{
    stop();
    _place->store(VoiceFollowWorker::pack(++_generation, -1));
    auto *worker = new VoiceFollowWorker(scriptText, _place);
    worker->moveToThread(&_thread);
    connect(&_thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &VoiceFollowWorker::unavailable, this, &VoiceFollowService::unavailable);
    connect(_source.get(), &AudioSource::samplesReady, worker, &VoiceFollowWorker::hear);
    _worker = worker;
    QMetaObject::invokeMethod(worker, &VoiceFollowWorker::prepare, Qt::QueuedConnection);
    // Queued behind prepare on the same thread, so the follower, if it could be built, exists when
    // word 0 and this generation reach it.
    QMetaObject::invokeMethod(worker, [worker, generation = _generation] { worker->moveTo(0, generation); },
                              Qt::QueuedConnection);
    if (!_source->start())
        Q_EMIT unavailable(VoiceFollowProblem::noMicrophone);
}

void VoiceFollowService::stop()
{
    _source->stop();
    if (_worker) {
        disconnect(_source.get(), nullptr, _worker, nullptr);
        _worker->deleteLater(); // on its own thread, after the samples already queued
        _worker = nullptr;
    }
}

quint32 VoiceFollowService::moveTo(int wordIndex)
{
    const quint32 generation = ++_generation;
    if (VoiceFollowWorker *worker = _worker) {
        // Runs on the worker's thread, and not at all once the worker is gone.
        QMetaObject::invokeMethod(
            worker, [worker, wordIndex, generation] { worker->moveTo(wordIndex, generation); }, Qt::QueuedConnection);
    }
    return generation;
}

} // namespace kestrova

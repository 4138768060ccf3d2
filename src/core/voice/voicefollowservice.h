#pragma once

#include "voicefollowproblem.h"
#include "voicefollowworker.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <memory>

namespace kestrova {

class AudioSource;

// Listens to an audio source and follows a script on a worker thread; any thread reads the
// latest place without waiting.
class VoiceFollowService : public QObject
{
    Q_OBJECT

public:
    explicit VoiceFollowService(std::unique_ptr<AudioSource> source, QObject *parent = nullptr);
    ~VoiceFollowService() override;

    // (Re)starts following `scriptText` (a script's plain text). Emits unavailable() when
    // there is nothing to listen to, here or later from the worker.
    void start(const QString &scriptText);
    void stop();
    // The latest place, see VoicePlace.
    quint64 place() const { return _place->load(std::memory_order_acquire); }
    // A manual move: listen for `wordIndex` next. Answers the move's generation; places of
    // that generation were heard after it.
    quint32 moveTo(int wordIndex);

Q_SIGNALS:
    void levelChanged(double level);
    void unavailable(kestrova::VoiceFollowProblem problem);

private:
    std::unique_ptr<AudioSource> _source;
    std::shared_ptr<VoicePlace> _place = std::make_shared<VoicePlace>(VoiceFollowWorker::pack(0, -1));
    QThread _thread;
    QPointer<VoiceFollowWorker> _worker;
    quint32 _generation = 0;
};

} // namespace kestrova

#pragma once

#include "voicefollowproblem.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

namespace kestrova {

class VoiceFollower;

// The place heard last, written by the worker and read by the frame: the generation of the
// last manual move in the high half, the word index + 1 in the low half.
using VoicePlace = std::atomic<quint64>;

// Recognition and alignment on the worker thread: samples in, the place out.
class VoiceFollowWorker : public QObject
{
    Q_OBJECT

public:
    VoiceFollowWorker(QString scriptText, std::shared_ptr<VoicePlace> place);
    ~VoiceFollowWorker() override;

    static quint64 pack(quint32 generation, int wordIndex) { return (quint64(generation) << 32) | quint32(wordIndex + 1); }
    static quint32 generationOf(quint64 place) { return quint32(place >> 32); }
    static int wordIndexOf(quint64 place) { return int(quint32(place)) - 1; }

public Q_SLOTS:
    // Builds the recogniser for the script (a second or so).
    void prepare();
    void hear(const QByteArray &samples);
    // A manual move: listen for `wordIndex` next.
    void moveTo(int wordIndex, quint32 generation);

Q_SIGNALS:
    void unavailable(kestrova::VoiceFollowProblem problem);

private:
    void _publish();

    QString _scriptText;
    std::shared_ptr<VoicePlace> _place;
    std::unique_ptr<VoiceFollower> _follower;
    quint32 _generation = 0;
};

} // namespace kestrova

#pragma once

#include "audiosource.h"

#include <QTimer>

namespace kestrova {

// A recording played as if spoken into the microphone: a block every 100 ms of audio,
// `speed` times faster than real time.
class WavFileAudioSource : public AudioSource
{
    Q_OBJECT

public:
    // `samples`: 16 kHz mono (see WavReader).
    explicit WavFileAudioSource(std::vector<std::int16_t> samples, double speed = 1, QObject *parent = nullptr);

    bool start() override;
    void stop() override;
    bool finished() const { return _next >= _samples.size(); }

private:
    void _deliverNext();

    std::vector<std::int16_t> _samples;
    std::size_t _next = 0;
    QTimer _timer;
};

} // namespace kestrova

#pragma once

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <vector>

namespace kestrova {

// Where voice follow hears the presenter: the microphone, or a recording in tests and the
// tool. Delivers 16 kHz mono 16-bit samples; nothing is stored.
class AudioSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts listening; false when there is nothing to listen to (no microphone).
    virtual bool start() = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    // Native-endian 16-bit samples at 16 kHz.
    void samplesReady(const QByteArray &samples);
    // How loud the last block was, 0 to 1, for the level meter.
    void levelChanged(double level);

protected:
    // Emits the samples and their level.
    void deliver(const std::vector<std::int16_t> &samples);
};

} // namespace kestrova

#pragma once

#include "audioconverter.h"
#include "audiosource.h"

#include <QAudioFormat>
#include <QPointer>

#include <memory>

class QAudioSource;
class QIODevice;

namespace kestrova {

// The microphone through Qt Multimedia: the device whose id is given, else the system's
// default input, converted to what the recogniser hears.
class MicrophoneAudioSource : public AudioSource
{
    Q_OBJECT

public:
    explicit MicrophoneAudioSource(QByteArray deviceId = {}, QObject *parent = nullptr);
    ~MicrophoneAudioSource() override;

    bool start() override;
    void stop() override;

private:
    void _read();

    QByteArray _deviceId;
    std::unique_ptr<QAudioSource> _source;
    QPointer<QIODevice> _input;
    QAudioFormat _format;
    std::unique_ptr<AudioConverter> _converter;
};

} // namespace kestrova

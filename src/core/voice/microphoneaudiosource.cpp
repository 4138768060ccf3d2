/*
 * Captures microphone input in whatever format the device gives and passes it on as 16-bit samples
 * at the converter's output rate. start() settles the device and format and builds the converter
 * before it listens for data; from then on each readyRead signal makes _read() decode, convert and
 * deliver what has arrived. stop() drops the stream, while the format and converter stay until the
 * next start() replaces them.
 */
#include "microphoneaudiosource.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>

namespace kestrova {

MicrophoneAudioSource::MicrophoneAudioSource(QByteArray deviceId, QObject *parent)
    : AudioSource(parent), _deviceId(std::move(deviceId))
{
}

MicrophoneAudioSource::~MicrophoneAudioSource()
{
    stop();
}

bool MicrophoneAudioSource::start()
{
    QAudioDevice device = QMediaDevices::defaultAudioInput();
    for (const QAudioDevice &input : QMediaDevices::audioInputs()) {
        if (!_deviceId.isEmpty() && input.id() == _deviceId)
            device = input;
    }
    if (device.isNull())
        return false;
    _format = device.preferredFormat();
    QAudioFormat wanted = _format;
    wanted.setSampleRate(AudioConverter::outputRate);
    wanted.setChannelCount(1);
    wanted.setSampleFormat(QAudioFormat::Int16);
    // A device that cannot record this way keeps its preferred format, and the converter makes up
    // the difference.
    if (device.isFormatSupported(wanted))
        _format = wanted;
    _converter = std::make_unique<AudioConverter>(_format.sampleRate(), _format.channelCount());
    _source = std::make_unique<QAudioSource>(device, _format);
    _input = _source->start();
    if (!_input) {
        _source.reset();
        return false;
    }
    connect(_input, &QIODevice::readyRead, this, &MicrophoneAudioSource::_read);
    return true;
}

void MicrophoneAudioSource::stop()
{
    if (_source)
        _source->stop();
    _source.reset();
}

void MicrophoneAudioSource::_read()
{
    const QByteArray bytes = _input->readAll();
    const int frameBytes = _format.bytesPerFrame();
    if (frameBytes <= 0)
        return;
    const qsizetype frames = bytes.size() / frameBytes;
    std::vector<float> values(size_t(frames * _format.channelCount()));
    const int sampleBytes = _format.bytesPerSample();
    // Stereo Int16 has 4-byte frames, so 400 bytes give 100 frames and 200 interleaved values,
    // each scaled to a float.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = _format.normalizedSampleValue(bytes.constData() + qsizetype(i) * sampleBytes);
    std::vector<std::int16_t> samples;
    _converter->convert(values, samples);
    deliver(samples);
}

} // namespace kestrova

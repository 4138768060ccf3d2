/*
 * Delivers a recording in blocks of a tenth of a second, one per timer tick, until the last and
 * possibly shorter block is out; stopping keeps the position, so a later start goes on from there.
 */
#include "wavfileaudiosource.h"

#include "audioconverter.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

constexpr std::size_t blockSamples = AudioConverter::outputRate / 10;

} // namespace

WavFileAudioSource::WavFileAudioSource(std::vector<std::int16_t> samples, double speed, QObject *parent)
    : AudioSource(parent), _samples(std::move(samples))
{
    _timer.setTimerType(Qt::PreciseTimer);
    // At speed 2 a block goes out every 50 ms; the floor of 1 keeps very high speeds from rounding
    // to a zero interval.
    _timer.setInterval(std::max(1, int(std::lround(100 / speed))));
    connect(&_timer, &QTimer::timeout, this, &WavFileAudioSource::_deliverNext);
}

bool WavFileAudioSource::start()
{
    _timer.start();
    return true;
}

void WavFileAudioSource::stop()
{
    _timer.stop();
}

void WavFileAudioSource::_deliverNext()
{
    const std::size_t end = std::min(_samples.size(), _next + blockSamples);
    if (_next >= end) {
        _timer.stop();
        return;
    }
    const std::vector<std::int16_t> block(_samples.begin() + std::ptrdiff_t(_next), _samples.begin() + std::ptrdiff_t(end));
    _next = end;
    deliver(block);
}

} // namespace kestrova

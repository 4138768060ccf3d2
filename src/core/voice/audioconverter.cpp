/*
 * Mixes frames to mono, smooths them with a running average and resamples by linear interpolation,
 * carrying the unfinished tail into the next call.
 */
#include "audioconverter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kestrova {

AudioConverter::AudioConverter(int inputRate, int channels)
    : _channels(channels)
{
    if (inputRate <= 0 || channels <= 0)
        throw std::runtime_error("Unsupported audio: rate and channel count must be positive");
    _step = double(inputRate) / outputRate;
    // 48000 Hz gives a step of 3 and averages 3 samples; 8000 Hz gives 0.5 and a window of 1,
    // which changes nothing.
    _smoothing = std::max(1, int(_step));
    _recent.assign(size_t(_smoothing), 0.0f);
}

void AudioConverter::convert(std::span<const float> interleaved, std::vector<std::int16_t> &out)
{
    const std::size_t frames = interleaved.size() / size_t(_channels);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        float mono = 0;
        for (int channel = 0; channel < _channels; ++channel)
            mono += interleaved[frame * size_t(_channels) + size_t(channel)];
        mono /= float(_channels);
        _recentSum += mono - _recent[_recentAt];
        _recent[_recentAt] = mono;
        _recentAt = (_recentAt + 1) % _recent.size();
        _pending.push_back(float(_recentSum / _smoothing));
    }
    // Interpolation needs the following sample too, so the last one waits for the next block.
    while (_position + 1 < double(_pending.size())) {
        const auto index = std::size_t(_position);
        const double fraction = _position - double(index);
        const double value = _pending[index] * (1 - fraction) + _pending[index + 1] * fraction;
        out.push_back(std::int16_t(std::lround(std::clamp(value, -1.0, 1.0) * 32767)));
        _position += _step;
    }
    // The position may lie beyond the pending samples; the excess stays in `_position` and is
    // skipped next time.
    const auto consumed = std::min(_pending.size(), std::size_t(_position));
    _pending.erase(_pending.begin(), _pending.begin() + std::ptrdiff_t(consumed));
    _position -= double(consumed);
}

} // namespace kestrova

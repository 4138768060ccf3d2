#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kestrova {

// Turns audio of any rate and channel count into what the recogniser hears: 16 kHz mono,
// 16-bit. Streams: state carries over from one block to the next.
class AudioConverter
{
public:
    static constexpr int outputRate = 16000;

    // Throws std::runtime_error for a rate or channel count that is not positive.
    AudioConverter(int inputRate, int channels);

    // Appends the converted samples of whole interleaved frames (values -1..1) to `out`.
    void convert(std::span<const float> interleaved, std::vector<std::int16_t> &out);

private:
    int _channels;
    double _step; // input samples per output sample
    int _smoothing; // length of the moving average that keeps a downsampling free of aliasing
    std::vector<float> _recent; // the last `_smoothing` mono samples, as a ring
    double _recentSum = 0;
    std::size_t _recentAt = 0;
    std::vector<float> _pending; // smoothed mono samples not yet passed
    double _position = 0; // of the next output sample in `_pending`
};

} // namespace kestrova

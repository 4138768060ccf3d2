#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace kestrova {

// Reads a PCM WAV recording (8, 16, 24 or 32-bit integers or 32-bit floats, any rate, any
// channel count) as the recogniser hears it: 16 kHz mono samples.
class WavReader
{
public:
    // Throws std::runtime_error naming what is wrong with the bytes.
    static std::vector<std::int16_t> decode(const QByteArray &bytes);
    // Throws std::runtime_error when the file cannot be read or decoded.
    static std::vector<std::int16_t> read(const QString &path);
};

} // namespace kestrova

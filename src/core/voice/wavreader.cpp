/*
 * Walks the chunks of a RIFF file held in memory, remembers the fields of the format chunk, and on
 * reaching the data chunk scales its samples to floats for AudioConverter to turn into the 16-bit
 * result. The format has to come before the data, because the data is decoded as soon as it is met
 * and later chunks are not looked at. Chunks with other ids are skipped.
 */
#include "wavreader.h"

#include "audioconverter.h"

#include <QFile>
#include <QtEndian>

#include <stdexcept>

namespace kestrova {

namespace {

constexpr int formatPcm = 1;
constexpr int formatFloat = 3;
constexpr int formatExtensible = 0xFFFE;

[[noreturn]] void fail(const char *what)
{
    throw std::runtime_error(std::string("Unsupported WAV file: ") + what);
}

quint32 u32(const char *at)
{
    return qFromLittleEndian<quint32>(at);
}

quint16 u16(const char *at)
{
    return qFromLittleEndian<quint16>(at);
}

float sampleAt(const char *at, int format, int bytes)
{
    if (format == formatFloat)
        return qFromLittleEndian<float>(at);
    switch (bytes) {
    case 1:
        // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1 and 255 becomes
        // 127/128.
        return (static_cast<unsigned char>(*at) - 128) / 128.0f;
    case 2:
        return qint16(u16(at)) / 32768.0f;
    case 3: // the top three bytes of the word that starts one byte before (always inside the file)
        // The borrowed byte lands in the lowest 8 bits and is masked off, which leaves the sample
        // in the top 24 bits with its sign in place, so the 32-bit divisor fits here too.
        return float(qint32(u32(at - 1) & 0xFFFFFF00u)) / 2147483648.0f;
    default:
        return float(qint32(u32(at))) / 2147483648.0f;
    }
}

} // namespace

std::vector<std::int16_t> WavReader::decode(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    if (size < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        fail("not a RIFF WAVE file");
    int format = 0, channels = 0, rate = 0, bits = 0;
    qsizetype at = 12;
    while (at + 8 <= size) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype length = u32(data + at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            if (length < 16 || body + 16 > size)
                fail("short format chunk");
            format = u16(data + body);
            channels = u16(data + body + 2);
            rate = int(u32(data + body + 4));
            bits = u16(data + body + 14);
            // The extensible layout keeps the actual format code in the first two bytes of its
            // sub-format field, at offset 24.
            if (format == formatExtensible && length >= 26 && body + 26 <= size)
                format = u16(data + body + 24);
        } else if (id == "data") {
            if (format != formatPcm && format != formatFloat)
                fail("only PCM and float samples are read");
            if ((format == formatFloat && bits != 32) || (format == formatPcm && (bits < 8 || bits > 32 || bits % 8)))
                fail("sample size");
            const int sampleBytes = bits / 8;
            const qsizetype available = std::min(length, size - body); // a recording cut short keeps what it has
            // Only whole frames count: 10 bytes of 16-bit stereo make 2 frames, and the last 2
            // bytes are dropped.
            const qsizetype frames = channels > 0 ? available / (qsizetype(sampleBytes) * channels) : 0;
            std::vector<float> samples(size_t(frames * channels));
            for (size_t i = 0; i < samples.size(); ++i) {
                const char *sample = data + body + qsizetype(i) * sampleBytes;
                samples[i] = sampleAt(sample, format, sampleBytes);
            }
            std::vector<std::int16_t> out;
            AudioConverter converter(rate, channels);
            converter.convert(samples, out);
            return out;
        }
        // Chunk bodies are padded to an even length, so a body of 5 bytes takes 6 and the next
        // header starts after the pad byte.
        at = body + length + (length & 1);
    }
    fail(format ? "no data chunk" : "no format chunk");
}

std::vector<std::int16_t> WavReader::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return decode(file.readAll());
}

} // namespace kestrova

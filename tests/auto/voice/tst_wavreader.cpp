/*
 * Builds WAV files in memory and checks what the reader makes of them. A generator writes the same
 * short tone in different sample formats, rates and channel counts. The decoded samples are then
 * judged by length, pitch and loudness, since resampling changes the single values. Input that is
 * not usable PCM must end in an exception.
 */
#include "kestrovatest.h"

#include "voice/wavreader.h"

#include <QtEndian>

#include <cmath>
#include <numbers>

using namespace kestrova;

namespace {

constexpr double toneHz = 440;
constexpr double toneSeconds = 0.5;
constexpr double toneAmplitude = 0.5;

// Appends the low byte first, as WAV files store numbers: 0x1234 becomes 0x34, 0x12.
void put16(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value & 0xFF)).append(char(value >> 8));
}

void put32(QByteArray &bytes, quint32 value)
{
    put16(bytes, quint16(value & 0xFFFF));
    put16(bytes, quint16(value >> 16));
}

// A WAV file of a 440 Hz tone, the same in every channel, with a chunk the reader must pass over.
QByteArray toneWav(int format, int bits, int rate, int channels)
{
    QByteArray data;
    const int frames = int(rate * toneSeconds);
    for (int frame = 0; frame < frames; ++frame) {
        const double value = toneAmplitude * std::sin(2 * std::numbers::pi * toneHz * frame / rate);
        for (int channel = 0; channel < channels; ++channel) {
            if (format == 3) {
                // The bit pattern of the 32-bit float is stored unchanged, not its value turned
                // into an integer.
                put32(data, std::bit_cast<quint32>(float(value)));
            } else if (bits == 8) {
                // 8-bit samples are unsigned with silence at 128, so this tone runs from about 64
                // to 192.
                data.append(char(quint8(std::lround(value * 127) + 128)));
            } else {
                // The value is scaled to 32 bits and only its top bytes are written, lowest first:
                // 16 bits take bytes 2 and 3, and 24 bits take bytes 1 to 3.
                const auto full = qint64(std::llround(value * 2147483647.0));
                for (int byte = 4 - bits / 8; byte < 4; ++byte)
                    data.append(char((full >> (8 * byte)) & 0xFF));
            }
        }
    }
    QByteArray bytes = "RIFF";
    // Counts everything after this field: "WAVE", the format chunk, the LIST chunk and the data
    // chunk, each chunk with its 8-byte header.
    put32(bytes, quint32(4 + 8 + 16 + 8 + 4 + 8 + data.size()));
    bytes += "WAVEfmt ";
    put32(bytes, 16);
    put16(bytes, quint16(format));
    put16(bytes, quint16(channels));
    put32(bytes, quint32(rate));
    // Bytes per second: 44100 Hz in 16-bit stereo gives 176400. The next field holds the bytes per
    // frame, here 4.
    put32(bytes, quint32(rate * channels * bits / 8));
    put16(bytes, quint16(channels * bits / 8));
    put16(bytes, quint16(bits));
    bytes += "LIST";
    put32(bytes, 4);
    bytes += "INFO";
    bytes += "data";
    put32(bytes, quint32(data.size()));
    return bytes + data;
}

} // namespace

class TestWavReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAnyPcmAs16kHzMono_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::newRow("8-bit 8 kHz mono") << 1 << 8 << 8000 << 1;
        QTest::newRow("16-bit 16 kHz mono") << 1 << 16 << 16000 << 1;
        QTest::newRow("16-bit 44.1 kHz stereo") << 1 << 16 << 44100 << 2;
        QTest::newRow("24-bit 48 kHz stereo") << 1 << 24 << 48000 << 2;
        QTest::newRow("32-bit 22.05 kHz mono") << 1 << 32 << 22050 << 1;
        QTest::newRow("float 96 kHz mono") << 3 << 32 << 96000 << 1;
    }

    void readsAnyPcmAs16kHzMono()
    {
        QFETCH(int, format);
        QFETCH(int, bits);
        QFETCH(int, rate);
        QFETCH(int, channels);
        const std::vector<std::int16_t> samples = WavReader::decode(toneWav(format, bits, rate, channels));
        // Half a second at 16 kHz is 8000 samples, whatever the input rate was. Two more or fewer
        // are allowed.
        QVERIFY(std::abs(double(samples.size()) - 16000 * toneSeconds) <= 2);
        // The tone keeps its pitch (zero crossings) and its loudness.
        int crossings = 0;
        int peak = 0;
        for (size_t i = 1; i < samples.size(); ++i) {
            crossings += (samples[i - 1] < 0) != (samples[i] < 0);
            peak = std::max(peak, std::abs(int(samples[i])));
        }
        // A tone crosses zero twice in each period: 2 * 440 * 0.5 gives 440 crossings. A wrong
        // rate or channels read as one would change that number.
        QVERIFY(std::abs(crossings - 2 * toneHz * toneSeconds) <= 3);
        // The peak should be near 16383, half of full scale, and may be off by 5 percent of full
        // scale, about 1638.
        QVERIFY(std::abs(peak - toneAmplitude * 32767) < 0.05 * 32767);
    }

    void rejectsWhatIsNotPcm_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("hello, this is no recording");
        // With 4 bits the generator writes no sample bytes, so this is a header with an empty data
        // chunk.
        QTest::newRow("compressed") << toneWav(2, 4, 8000, 1);
        QTest::newRow("no channels") << toneWav(1, 16, 16000, 0);
        // The format chunk's 16 bytes begin at byte 20, so a cut at 30 leaves 10 of them.
        QTest::newRow("cut inside the format") << toneWav(1, 16, 16000, 1).left(30);
    }

    void rejectsWhatIsNotPcm()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, WavReader::decode(bytes));
    }
};

KESTROVA_CORE_TEST_MAIN(TestWavReader)
#include "tst_wavreader.moc"

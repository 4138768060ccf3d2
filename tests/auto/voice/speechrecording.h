#pragma once

#include "voice/audioconverter.h"
#include "voice/wavreader.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// A recording spoken by espeak-ng at test time, built from spoken and silent stretches,
// with where each stretch begins (in 16 kHz samples).
struct SpeechRecording
{
    std::vector<std::int16_t> samples;
    std::vector<std::pair<std::int64_t, std::int64_t>> spans; // [begin, end) of each stretch

    static bool canSpeak() { return !QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty(); }

    // Appends `text` read with `voice` at `wordsPerMinute`; answers false when espeak-ng failed.
    bool say(const QString &text, const QString &voice = QStringLiteral("en-us"), int wordsPerMinute = 160)
    {
        QProcess espeak;
        espeak.start(QStringLiteral("espeak-ng"),
                     {QStringLiteral("-v"), voice, QStringLiteral("-s"), QString::number(wordsPerMinute),
                      QStringLiteral("--stdout"), text});
        if (!espeak.waitForFinished(30000) || espeak.exitCode() != 0)
            return false;
        const std::vector<std::int16_t> spoken = kestrova::WavReader::decode(espeak.readAllStandardOutput());
        append(spoken);
        return !spoken.empty();
    }

    void pause(double seconds) { append(std::vector<std::int16_t>(size_t(seconds * kestrova::AudioConverter::outputRate))); }

    static double seconds(std::int64_t sample) { return double(sample) / kestrova::AudioConverter::outputRate; }

private:
    void append(const std::vector<std::int16_t> &stretch)
    {
        const auto begin = std::int64_t(samples.size());
        samples.insert(samples.end(), stretch.begin(), stretch.end());
        spans.emplace_back(begin, std::int64_t(samples.size()));
    }
};

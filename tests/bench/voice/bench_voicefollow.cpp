// Voice follow on recordings espeak-ng speaks: how far the follower's place trails the word
// being spoken, how soon it finds a skipped-to paragraph, what recognition costs against the
// audio's length, live CPU share, and the frame's share of the work.
#include "kestrovabench.h"

#include "voice/audioconverter.h"
#include "voice/followsteering.h"
#include "voice/scriptwords.h"
#include "voice/voicefollower.h"
#include "voice/voicefollowservice.h"
#include "voice/wavfileaudiosource.h"
#include "voice/wavreader.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <vector>

using namespace kestrova;

namespace {

const QStringList paragraphs{
    QStringLiteral("Good evening and welcome to the evening news. Tonight we look at the harbour project that has "
                   "divided the town for three years."),
    QStringLiteral("The council voted on Tuesday to approve the second stage of the plan. Supporters say the new quay "
                   "will bring jobs and visitors to the old docks."),
    QStringLiteral("Critics worry about the cost and about the traffic that will come with the building work. Several "
                   "shop owners told us they fear a difficult summer."),
    QStringLiteral("The mayor promised a public meeting next month where residents can ask questions about the "
                   "timetable and the money."),
    QStringLiteral("In other news, the weather will stay mild until the weekend, with rain arriving from the west on "
                   "Sunday afternoon."),
};
const QString script = paragraphs.join(QStringLiteral("\n\n")) + QLatin1Char('\n');

// A recording with, for every script word read, when it is spoken (in samples).
struct Reading
{
    std::vector<std::int16_t> samples;
    QList<std::pair<std::int64_t, int>> wordStarts; // (sample, word index), ascending
};

std::vector<std::int16_t> speak(const QString &text, const QString &voice, int wordsPerMinute)
{
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), voice, QStringLiteral("-s"),
                                               QString::number(wordsPerMinute), QStringLiteral("--stdout"), text});
    espeak.waitForFinished(60000);
    return WavReader::decode(espeak.readAllStandardOutput());
}

// Reads the paragraphs given sentence by sentence; within a sentence a word's start is
// placed by its share of the sentence's letters (espeak-ng does not tell word times).
Reading read(const QList<int> &paragraphIndices, const QString &voice, int wordsPerMinute)
{
    Reading reading;
    QList<int> firstWord{0};
    for (const QString &paragraph : paragraphs)
        firstWord.append(firstWord.last() + int(ScriptWords::split(paragraph).size()));
    for (int p : paragraphIndices) {
        const QList<ScriptWords::Word> words = ScriptWords::split(paragraphs[p]);
        qsizetype begin = 0;
        while (begin < words.size()) {
            qsizetype end = begin;
            while (end < words.size() && !words[end].text.endsWith(QLatin1Char('.')))
                ++end;
            end = std::min(end + 1, words.size());
            QStringList sentence;
            int letters = 0;
            for (qsizetype w = begin; w < end; ++w) {
                sentence.append(words[w].text);
                letters += int(words[w].text.size()) + 1;
            }
            const std::vector<std::int16_t> spoken = speak(sentence.join(QLatin1Char(' ')), voice, wordsPerMinute);
            const auto start = std::int64_t(reading.samples.size());
            int before = 0;
            for (qsizetype w = begin; w < end; ++w) {
                reading.wordStarts.append({start + std::int64_t(spoken.size()) * before / letters, firstWord[p] + int(w)});
                before += int(words[w].text.size()) + 1;
            }
            reading.samples.insert(reading.samples.end(), spoken.begin(), spoken.end());
            begin = end;
        }
    }
    return reading;
}

void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(std::max(0, milliseconds), &loop, &QEventLoop::quit);
    loop.exec();
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

// Follows the reading; reports processing against audio time and the lag in words, sampled
// every 100 ms while a word is being spoken.
void BM_FollowReading(benchmark::State &state, const QString &voice, int wordsPerMinute)
{
    const Reading reading = read({0, 1, 2, 3, 4}, voice, wordsPerMinute);
    const double audioSeconds = double(reading.samples.size()) / AudioConverter::outputRate;
    QList<VoiceFollower::Move> moves;
    for (auto _ : state) {
        VoiceFollower follower(script);
        moves = follower.process(reading.samples);
    }
    std::vector<double> lags;
    const std::int64_t step = AudioConverter::outputRate / 10;
    for (std::int64_t at = reading.wordStarts.first().first; at < std::int64_t(reading.samples.size()); at += step) {
        int spoken = -1;
        for (const auto &[start, word] : reading.wordStarts) {
            if (start <= at)
                spoken = word;
        }
        int place = -1;
        for (const VoiceFollower::Move &move : moves) {
            if (move.atSample <= at)
                place = move.wordIndex;
        }
        lags.push_back(double(spoken - place));
    }
    state.counters["audio_s"] = audioSeconds;
    state.counters["realtime_fraction"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["lag_words_median"] = percentile(lags, 0.5);
    state.counters["lag_words_worst"] = *std::max_element(lags.begin(), lags.end());
    state.counters["end_word"] = moves.isEmpty() ? -1 : moves.last().wordIndex;
}

// Reads the first two paragraphs, skips the third, reads on: seconds from the first word
// after the skip until the place lands in the paragraph read.
void BM_SkipFound(benchmark::State &state)
{
    const Reading reading = read({0, 1, 3, 4}, QStringLiteral("en-us"), 160);
    int skippedTo = 0;
    for (int p = 0; p < 3; ++p)
        skippedTo += int(ScriptWords::split(paragraphs[p]).size());
    std::int64_t skipAt = 0;
    for (const auto &[start, word] : reading.wordStarts) {
        if (word == skippedTo) {
            skipAt = start;
            break;
        }
    }
    double found = -1;
    for (auto _ : state) {
        VoiceFollower follower(script);
        for (const VoiceFollower::Move &move : follower.process(reading.samples)) {
            if (move.wordIndex >= skippedTo && move.atSample >= skipAt) {
                found = double(move.atSample - skipAt) / AudioConverter::outputRate;
                break;
            }
        }
    }
    state.counters["skip_found_s"] = found;
}

// Following live: the recording played in real time to the worker thread; the process's CPU
// time over the wall time (2 cores: 1.0 is one core busy).
void BM_LiveCpuShare(benchmark::State &state)
{
    const Reading reading = read({0, 1}, QStringLiteral("en-us"), 160);
    double share = 0;
    for (auto _ : state) {
        VoiceFollowService service(std::make_unique<WavFileAudioSource>(reading.samples));
        service.start(script);
        wait(1500); // the model is built
        const std::clock_t cpuBefore = std::clock();
        QElapsedTimer wall;
        wall.start();
        wait(int(reading.samples.size() * 1000 / AudioConverter::outputRate) - 1500);
        share = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC / (double(wall.nsecsElapsed()) / 1e9);
        state.counters["heard_word"] = VoiceFollowWorker::wordIndexOf(service.place());
    }
    state.counters["cpu_share"] = share;
}

// The frame's part: steering one frame (the follower's whole per-frame work).
void BM_SteeringFrame(benchmark::State &state)
{
    QList<PrompterLine> lines;
    QString text;
    for (int i = 0; i < 2000; ++i) {
        const QString line = QStringLiteral("the presenter reads every line calmly %1\n").arg(i);
        PrompterLine prompterLine;
        prompterLine.offsetRanges.append({int(text.size()), int(text.size() + line.size() - 1)});
        prompterLine.subLinePositions.append({i * 60.0, 60.0});
        lines.append(prompterLine);
        text += line;
    }
    FollowSteering steering;
    steering.setLayout(lines, text);
    double pos = 0;
    int word = 0;
    for (auto _ : state) {
        pos = steering.advance(pos, word, 300, 600, 1.0 / 60);
        word = (word + 1) % steering.wordCount();
        benchmark::DoNotOptimize(pos);
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_FollowReading, us_160wpm, QStringLiteral("en-us"), 160)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FollowReading, us_female_190wpm, QStringLiteral("en-us+f3"), 190)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FollowReading, gb_130wpm, QStringLiteral("en-gb"), 130)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkipFound)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveCpuShare)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SteeringFrame);

KESTROVA_BENCH_MAIN();

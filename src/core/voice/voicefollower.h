#pragma once

#include "scriptaligner.h"
#include "speechrecogniser.h"
#include "voicefollowproblem.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>

namespace kestrova {

// Recogniser and aligner over one script: 16 kHz mono samples in, the word being spoken
// out. Synchronous; the prompter runs it on a worker thread, the tool on a recording.
class VoiceFollower
{
public:
    // Samples handed to the recogniser at a time: a partial hypothesis every 100 ms.
    static constexpr std::size_t blockSamples = SpeechRecogniser::sampleRate / 10;

    struct Unavailable : std::runtime_error
    {
        Unavailable(VoiceFollowProblem problem, const char *what) : std::runtime_error(what), problem(problem) {}
        VoiceFollowProblem problem;
    };

    // Builds the language model and dictionary from `scriptText` (a script's plain text).
    // Throws Unavailable when the model is not installed or the script is not in English.
    explicit VoiceFollower(const QString &scriptText);
    ~VoiceFollower();

    // Feeds samples; answers the word index each time the place moved, with the number of
    // samples fed until then (counted from the first sample ever fed).
    struct Move
    {
        int wordIndex;
        std::int64_t atSample;
    };
    QList<Move> process(std::span<const std::int16_t> samples);
    // The word last spoken, -1 before the first.
    int wordIndex() const { return _aligner.wordIndex(); }
    bool inSpeech() const { return _recogniser->inSpeech(); }
    // A manual move: listen for `wordIndex` next.
    void moveTo(int wordIndex) { _aligner.moveTo(wordIndex); }
    int wordCount() const { return _wordCount; }

private:
    struct Setup;
    explicit VoiceFollower(Setup setup);
    static Setup _prepare(const QString &scriptText);

    int _wordCount = 0;
    ScriptAligner _aligner;
    std::unique_ptr<SpeechRecogniser> _recogniser;
    std::int64_t _samplesFed = 0;
};

} // namespace kestrova

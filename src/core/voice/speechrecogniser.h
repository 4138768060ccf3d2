#pragma once

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <span>

struct ps_decoder_s;
struct cmd_ln_s;

namespace kestrova {

struct VoiceModel;

// The recogniser over PocketSphinx: 16 kHz mono samples in, the words of the utterance
// being spoken out, as they are heard (partial) and when a pause ends it (final).
// Not thread-safe: one thread feeds it.
class SpeechRecogniser
{
public:
    static constexpr int sampleRate = 16000;

    struct Hypothesis
    {
        QStringList words;
        bool final = false;
    };

    // `languageModel`: ARPA text; `dictionary`: pronunciation lines of every word in it.
    // Throws std::runtime_error when the recogniser cannot start.
    SpeechRecogniser(const VoiceModel &model, const QByteArray &languageModel, const QByteArray &dictionary);
    ~SpeechRecogniser();
    SpeechRecogniser(const SpeechRecogniser &) = delete;
    SpeechRecogniser &operator=(const SpeechRecogniser &) = delete;

    // Feeds samples; answers true when the hypothesis changed (read it with hypothesis()).
    bool process(std::span<const std::int16_t> samples);
    const Hypothesis &hypothesis() const { return _hypothesis; }
    // Voice is being heard now.
    bool inSpeech() const { return _inSpeech; }

private:
    QStringList _currentWords() const;
    void _release();

    cmd_ln_s *_config = nullptr;
    ps_decoder_s *_decoder = nullptr;
    Hypothesis _hypothesis;
    bool _inSpeech = false;
    bool _utteranceHasSpeech = false;
};

} // namespace kestrova

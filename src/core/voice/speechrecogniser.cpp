/*
 * Runs a PocketSphinx decoder over a stream of samples and keeps the latest hypothesis. The
 * constructor hands the models over through temporary files and opens the first utterance, so
 * process() can be called at once. process() feeds samples, watches for the change from speech to
 * silence, and there closes the utterance and opens the next. An utterance is therefore open
 * between calls.
 */
#include "speechrecogniser.h"

#include "voicemodel.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <QTemporaryFile>

#include <mutex>
#include <stdexcept>

namespace kestrova {

namespace {

QString temporaryCopy(QTemporaryFile &file, const QByteArray &bytes)
{
    // The recogniser opens the file by its name, so the bytes must be flushed out of Qt's buffer
    // first.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error("Unexpected: cannot write the recogniser's model files");
    return file.fileName();
}

} // namespace

SpeechRecogniser::SpeechRecogniser(const VoiceModel &model, const QByteArray &languageModel,
                                   const QByteArray &dictionary)
{
    // The recogniser's own log goes to stderr line by line; we report failures ourselves.
    static std::once_flag quiet;
    std::call_once(quiet, [] { err_set_logfp(nullptr); });

    // These delete their files when they go out of scope, so they must outlive ps_init(), which
    // reads them.
    QTemporaryFile lmFile;
    QTemporaryFile dictFile;
    const QByteArray lmPath = temporaryCopy(lmFile, languageModel).toLocal8Bit();
    const QByteArray dictPath = temporaryCopy(dictFile, dictionary).toLocal8Bit();
    const QByteArray hmmPath = model.acousticModelDir.toLocal8Bit();
    _config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmmPath.constData(), "-lm", lmPath.constData(), "-dict",
                          dictPath.constData(), "-pl_window", "5", "-maxhmmpf", "3000", "-fwdflat", "no",
                          "-bestpath", "no", nullptr);
    if (_config)
        _decoder = ps_init(_config);
    if (!_decoder || ps_start_utt(_decoder) < 0) {
        // The destructor does not run when a constructor throws, so whatever was created is freed
        // here.
        _release();
        throw std::runtime_error("Unexpected: the speech recogniser did not start");
    }
}

SpeechRecogniser::~SpeechRecogniser()
{
    _release();
}

void SpeechRecogniser::_release()
{
    if (_decoder)
        ps_free(_decoder);
    if (_config)
        cmd_ln_free_r(_config);
    _decoder = nullptr;
    _config = nullptr;
}

QStringList SpeechRecogniser::_currentWords() const
{
    const char *text = ps_get_hyp(_decoder, nullptr);
    return text ? QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList{};
}

bool SpeechRecogniser::process(std::span<const std::int16_t> samples)
{
    ps_process_raw(_decoder, samples.data(), samples.size(), FALSE, FALSE);
    _inSpeech = ps_get_in_speech(_decoder) != 0;
    if (_inSpeech)
        _utteranceHasSpeech = true;
    Hypothesis next;
    if (!_inSpeech && _utteranceHasSpeech) {
        // A pause ends the utterance: its final words, then a fresh one.
        ps_end_utt(_decoder);
        // The final words must be read after the utterance is ended and before the next one
        // starts, which clears them.
        next = {_currentWords(), true};
        ps_start_utt(_decoder);
        _utteranceHasSpeech = false;
    } else {
        next = {_currentWords(), false};
    }
    // A phrase said twice is still reported twice: new speech gives a partial hypothesis between
    // the two final ones.
    if (next.words == _hypothesis.words && next.final == _hypothesis.final)
        return false;
    _hypothesis = std::move(next);
    return true;
}

} // namespace kestrova

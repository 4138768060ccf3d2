/*
 * Turns a script into everything needed to follow it by ear, then turns samples into moves along
 * its words. _prepare() splits the script, looks its words up in the dictionary and builds the
 * language model; the aligner and the recogniser are made from the result. process() passes what
 * the recogniser hears to the aligner. Both sides use word indexes from ScriptWords::split(), so a
 * reported move points at a word of that split.
 */
#include "voicefollower.h"

#include "languagemodelbuilder.h"
#include "pronunciationdictionary.h"
#include "scriptwords.h"
#include "voicemodel.h"

#include <QSet>

namespace kestrova {

namespace {

// Below this share of words the English dictionary knows, the script is taken for another language.
constexpr double minKnownShare = 0.5;

// Looks back from the end past closing quotes and brackets to the first telling character: a word
// ending in a full stop and a quote ends a sentence, "3.5" does not.
bool endsSentence(const QString &word)
{
    static const QString marks = QStringLiteral(".!?:;\u2026");
    for (qsizetype i = word.size() - 1; i >= 0; --i) {
        if (marks.contains(word.at(i)))
            return true;
        if (word.at(i).isLetterOrNumber())
            return false;
    }
    return false;
}

} // namespace

struct VoiceFollower::Setup
{
    // Counts words without a spoken form too, such as a lone dash, so that it agrees with the
    // indexes in the tokens.
    int wordCount = 0;
    QList<ScriptAligner::Token> tokens;
    VoiceModel model;
    QByteArray languageModel;
    QByteArray dictionary;
};

VoiceFollower::Setup VoiceFollower::_prepare(const QString &scriptText)
{
    const std::optional<VoiceModel> model = VoiceModel::find();
    if (!model)
        throw Unavailable(VoiceFollowProblem::modelNotInstalled, "The English speech model is not installed");
    Setup setup;
    setup.model = *model;
    const QList<ScriptWords::Word> words = ScriptWords::split(scriptText);
    setup.wordCount = int(words.size());
    QList<LanguageModelBuilder::Token> spoken;
    const QSet<QString> everyday(LanguageModelBuilder::everydayWords().cbegin(),
                                 LanguageModelBuilder::everydayWords().cend());
    QSet<QString> vocabulary = everyday;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // The text from the start of the previous word up to this one includes the gap between
        // them, so a line break there starts a sentence even without punctuation.
        const bool sentenceStart = i == 0 || endsSentence(words[i - 1].text)
                                   || scriptText.mid(words[i - 1].offset, words[i].offset - words[i - 1].offset)
                                          .contains(QLatin1Char('\n'));
        bool first = true;
        for (const QString &token : ScriptWords::spokenTokens(words[i].text)) {
            setup.tokens.append({token, int(i), true, everyday.contains(token)});
            // Only the first part of a hyphenated word can start the sentence. This list and
            // setup.tokens grow together, and the loop over the dictionary below relies on equal
            // indexes.
            spoken.append({token, sentenceStart && std::exchange(first, false)});
            vocabulary.insert(token);
        }
    }
    const PronunciationDictionary dictionary = PronunciationDictionary::read(model->dictionaryPath, vocabulary);
    QList<LanguageModelBuilder::Token> known;
    for (qsizetype i = 0; i < spoken.size(); ++i) {
        setup.tokens[i].known = dictionary.contains(spoken[i].text);
        if (setup.tokens[i].known)
            known.append(spoken[i]);
        else if (i + 1 < spoken.size())
            spoken[i + 1].startsSentence = spoken[i + 1].startsSentence || spoken[i].startsSentence;
    }
    // With 10 tokens, 4 known ones are refused and 5 are enough. A script without tokens passes,
    // as 0 is not below 0.
    if (known.size() < minKnownShare * spoken.size())
        throw Unavailable(VoiceFollowProblem::unsupportedLanguage, "The script's language has no speech model");
    QStringList others;
    for (const QString &word : LanguageModelBuilder::everydayWords()) {
        // The recogniser needs a pronunciation for each word of its language model, so everyday
        // words without one stay out.
        if (dictionary.contains(word))
            others.append(word);
    }
    setup.languageModel = LanguageModelBuilder::arpa(known, others);
    setup.dictionary = dictionary.lines();
    return setup;
}

// Preparing first lets one result feed several members, and a failure there throws before any of
// them is built.
VoiceFollower::VoiceFollower(const QString &scriptText)
    : VoiceFollower(_prepare(scriptText))
{
}

VoiceFollower::VoiceFollower(Setup setup)
    : _wordCount(setup.wordCount),
      _aligner(std::move(setup.tokens)),
      _recogniser(std::make_unique<SpeechRecogniser>(setup.model, setup.languageModel, setup.dictionary))
{
}

VoiceFollower::~VoiceFollower() = default;

QList<VoiceFollower::Move> VoiceFollower::process(std::span<const std::int16_t> samples)
{
    QList<Move> moves;
    while (!samples.empty()) {
        // The recogniser keeps just its latest hypothesis and looks for a pause once per call, so
        // a long buffer fed whole could hide words and pauses.
        const std::size_t count = std::min(samples.size(), blockSamples);
        _samplesFed += std::int64_t(count);
        if (_recogniser->process(samples.first(count))) {
            const SpeechRecogniser::Hypothesis &heard = _recogniser->hypothesis();
            // The sample count already includes this block, so a move is stamped with the block's
            // end.
            if (const std::optional<int> moved = _aligner.align(heard.words, heard.final))
                moves.append({*moved, _samplesFed});
        }
        samples = samples.subspan(count);
    }
    return moves;
}

} // namespace kestrova

/*
 * Writes a bigram language model as ARPA text from a script's tokens and a list of further words.
 * Word counts give the unigram probabilities, neighbouring tokens give the bigrams, and each
 * bigram is blended with its unigram. What the bigrams leave over becomes a back-off weight for
 * successors the script never shows. The bigram lines are collected before the header is written,
 * because the header states their number.
 */
#include "languagemodelbuilder.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <map>

namespace kestrova {

namespace {

// Shares of the unigram mass: the script's words by count, every word alike, sentence ends.
constexpr double scriptShare = 0.85;
// Gives words that the script lacks a probability above zero, whose logarithm can then be taken.
// The three shares add up to 1.
constexpr double uniformShare = 0.10;
constexpr double sentenceEndShare = 0.05;
// Weight of what the script says comes next against the unigram in a bigram.
constexpr double bigramWeight = 0.7;

const QString sentenceStart = QStringLiteral("<s>");
const QString sentenceEnd = QStringLiteral("</s>");

QByteArray number(double value)
{
    return QByteArray::number(value, 'f', 4);
}

} // namespace

QByteArray LanguageModelBuilder::arpa(const QList<Token> &tokens, const QStringList &otherWords)
{
    std::map<QString, int> counts; // ordered, so that the model text is the same every time
    for (const Token &token : tokens)
        ++counts[token.text];
    // Adds missing words with a count of 0 and leaves the counts of script words alone.
    for (const QString &word : otherWords)
        counts.try_emplace(word, 0);
    // At least 1, so that an empty script doesn't divide by zero.
    const double scriptCount = std::max<qsizetype>(1, tokens.size());
    const double vocabulary = double(counts.size());

    QHash<QString, double> unigram;
    // A word said 4 times in 200 tokens, with 500 words known, gets 0.85 * 4 / 200 + 0.10 / 500 =
    // 0.0172; one never said gets 0.0002.
    for (const auto &[word, count] : counts)
        unigram[word] = scriptShare * count / scriptCount + uniformShare / vocabulary;
    unigram[sentenceEnd] = sentenceEndShare;

    // Successors of each word in script order, sentence marks included.
    std::map<QString, std::map<QString, int>> pairs;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // No pair crosses a sentence boundary: "go on" followed by "stop" as a new sentence gives
        // <s> go, go on, on </s>, <s> stop and stop </s>.
        const QString &previous = i == 0 || tokens[i].startsSentence ? sentenceStart : tokens[i - 1].text;
        if (i > 0 && tokens[i].startsSentence)
            ++pairs[tokens[i - 1].text][sentenceEnd];
        ++pairs[previous][tokens[i].text];
    }
    if (!tokens.isEmpty())
        ++pairs[tokens.last().text][sentenceEnd];

    QByteArray bigramLines;
    QHash<QString, double> backoff;
    qsizetype bigramCount = 0;
    for (const auto &[previous, successors] : pairs) {
        int total = 0;
        for (const auto &[word, count] : successors)
            total += count;
        double seenBigram = 0;
        double seenUnigram = 0;
        for (const auto &[word, count] : successors) {
            // If 3 of 4 successors are this word and its unigram is 0.01, the result is 0.7 * 0.75
            // + 0.3 * 0.01 = 0.528.
            const double probability = bigramWeight * count / total + (1 - bigramWeight) * unigram.value(word);
            seenBigram += probability;
            seenUnigram += unigram.value(word);
            bigramLines += number(std::log10(probability)) + ' ' + previous.toUtf8() + ' ' + word.toUtf8() + '\n';
            ++bigramCount;
        }
        // Shares the probability left by the listed successors among the others, in proportion to
        // their unigrams. With one successor of unigram 0.01 the bigram is 0.703, and 0.297 / 0.99
        // gives 0.3. The lower limits keep both the division and the later logarithm defined.
        backoff[previous] = std::max(1e-6, 1 - seenBigram) / std::max(1e-6, 1 - seenUnigram);
    }

    // The 2 extra unigrams are the sentence marks, which `counts` doesn't hold.
    QByteArray text = "\\data\\\nngram 1=" + QByteArray::number(counts.size() + 2)
                      + "\nngram 2=" + QByteArray::number(bigramCount) + "\n\n\\1-grams:\n";
    const auto unigramLine = [&](const QString &word, double logProbability) {
        text += number(logProbability) + ' ' + word.toUtf8();
        // Nothing follows a sentence end, so it carries no back-off weight. A word without
        // successors gets 1.0, whose logarithm is 0.
        if (word != sentenceEnd)
            text += ' ' + number(std::log10(backoff.value(word, 1.0)));
        text += '\n';
    };
    unigramLine(sentenceStart, -99);
    unigramLine(sentenceEnd, std::log10(sentenceEndShare));
    for (const auto &[word, count] : counts)
        unigramLine(word, std::log10(unigram.value(word)));
    text += "\n\\2-grams:\n" + bigramLines + "\n\\end\\\n";
    return text;
}

const QStringList &LanguageModelBuilder::everydayWords()
{
    // Split once, on the first call, and shared afterwards. Each piece but the last must end in
    // exactly one space: without it two words would merge, and with two an empty word would
    // appear.
    static const QStringList words = QStringLiteral(
        "a about after again all also always am an and any are as at back be because been before being but by "
        "can come could day did do does don't down each even first for from get go going good got great had has "
        "have he her here him his how i i'm if in into is it it's just know let like little look made make many "
        "may me more most much must my never new no not now of oh ok okay on one only or other our out over "
        "people really right said say see she should so some something sorry still such take than thank thanks "
        "that that's the their them then there these they thing think this those through time to today too two "
        "um uh up us very want was way we well were what when where which while who why will with would yeah "
        "yes you your "
        "above across actually add afraid again against ago agree air almost alone along already although amazing "
        "another answer anyone anything anyway around ask asked away bad beautiful become bed best better big bit "
        "book both bring brought call called came car care case certain change check children city close coffee "
        "cold country course cup dear different difficult dinner door during early easy eat else end enough "
        "especially ever every everybody everyone everything example eyes face fact family far feel feeling few "
        "find fine finished food forget forgot found friend friends front fun funny game gave give glad gone "
        "guess guys hand happen happened happy hard head hear heard help hey high home hope hot hour house "
        "however idea important interesting job keep kind knew last late later least leave left less life light "
        "line live long lot lots love lovely lunch man maybe mean meant mind minute minutes moment money morning "
        "mother move name need next nice night nothing number often old once open order own part perhaps person "
        "phone picture place play please point pretty probably problem put question quick quite rather read "
        "ready real reason remember rest room run same saw second seem seems set show side since small sometimes "
        "soon sort start started stay stop story sure talk tell thought three together told tomorrow took true "
        "try trying turn understand until use used usually wait walk water week went whole wife without woman "
        "wonderful word words work world worry wrong year years yesterday yet young")
                                         .split(QLatin1Char(' '));
    return words;
}

} // namespace kestrova

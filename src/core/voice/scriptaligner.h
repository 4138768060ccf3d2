#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

// Maps the words the recogniser hears onto the script's words. The place only moves
// forward (a manual move aside), is searched in a window around the current place (a few
// lines back, a few paragraphs ahead) by a local alignment of the words heard last, so that
// misheard, repeated, skipped and added words do not throw it, and the further ahead a
// candidate lies, the more matching words it needs before the place jumps to it.
class ScriptAligner
{
public:
    struct Token
    {
        QString text;
        int wordIndex = 0;
        // False for a word without a pronunciation: a gap that matches anything at no cost.
        bool known = true;
        // An everyday word ("the", "and") is weak evidence of the place: it scores half a match.
        bool common = false;
    };

    static constexpr int backTokens = 24;
    static constexpr int aheadTokens = 400;
    static constexpr int tailTokens = 12;

    explicit ScriptAligner(QList<Token> tokens);

    // Aligns the words heard so far in the current utterance (`final`: the utterance ended).
    // Answers the new word index when the place moved.
    std::optional<int> align(const QStringList &utteranceWords, bool final);
    // The word last spoken, -1 before the first.
    int wordIndex() const;
    // A manual move: the next word expected is `wordIndex`; what was heard before is forgotten.
    void moveTo(int wordIndex);
    const QList<Token> &tokens() const { return _tokens; }

private:
    // The score a candidate `distance` tokens ahead of the place needs.
    static int _requiredScore(int distance);

    QList<Token> _tokens;
    int _place = -1; // token index of the word last spoken
    QStringList _history; // final words of earlier utterances, the last tailTokens of them
    std::optional<int> _pendingFar; // a far candidate waiting for a second sighting
};

} // namespace kestrova

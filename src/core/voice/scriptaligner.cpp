#include "scriptaligner.h"

#include <algorithm>
#include <vector>

namespace kestrova {

namespace {

constexpr int matchScore = 2;
constexpr int mismatchPenalty = 1;
constexpr int insertPenalty = 1; // a heard word the script lacks
constexpr int deletePenalty = 3; // a script word not heard: dearer than starting afresh after a few
// A jump this far ahead must be seen twice in a row.
constexpr int farDistance = 30;
// The most evidence an alignment carries: a long run of matches must not pay for a leap
// over unheard words onto one more match.
constexpr int maxScore = 8;

} // namespace

ScriptAligner::ScriptAligner(QList<Token> tokens)
    : _tokens(std::move(tokens))
{
}

int ScriptAligner::wordIndex() const
{
    return _place < 0 ? -1 : _tokens[_place].wordIndex;
}

void ScriptAligner::moveTo(int wordIndex)
{
    const auto next = std::lower_bound(_tokens.cbegin(), _tokens.cend(), wordIndex,
                                       [](const Token &token, int index) { return token.wordIndex < index; });
    _place = int(next - _tokens.cbegin()) - 1;
    _history.clear();
    _pendingFar.reset();
}

int ScriptAligner::_requiredScore(int distance)
{
    if (distance <= 2)
        return 2;
    if (distance <= 8)
        return 4;
    if (distance <= farDistance)
        return 6;
    return maxScore;
}

std::optional<int> ScriptAligner::align(const QStringList &utteranceWords, bool final)
{
    QStringList heard = _history + utteranceWords;
    if (final)
        _history = heard.mid(std::max<qsizetype>(0, heard.size() - tailTokens));
    heard = heard.mid(std::max<qsizetype>(0, heard.size() - tailTokens));
    if (heard.isEmpty() || _tokens.isEmpty())
        return std::nullopt;

    const int low = std::max(0, _place + 1 - backTokens);
    const int high = std::min(int(_tokens.size()), _place + 1 + aheadTokens);
    const int width = high - low;
    // Local alignment: row i has consumed heard[0..i), column j the window's tokens [0..j).
    std::vector<int> previous(size_t(width) + 1, 0);
    std::vector<int> current(size_t(width) + 1, 0);
    // The weight of the unbroken run of matches that ends each alignment. Only an alignment
    // that took the last heard word as its token, at the end of a run worth a whole match,
    // gives a place: a misheard or added word, or an everyday word alone, never pushes it on.
    std::vector<int> previousRun(size_t(width) + 1, 0);
    std::vector<int> currentRun(size_t(width) + 1, 0);
    std::vector<bool> endsOnMatch(size_t(width) + 1, false);
    for (qsizetype i = 0; i < heard.size(); ++i) {
        const QString &word = heard[i];
        const bool last = i + 1 == heard.size();
        current[0] = 0;
        for (int j = 1; j <= width; ++j) {
            const Token &token = _tokens[low + j - 1];
            const bool match = token.known && token.text == word;
            const int weight = token.common ? matchScore / 2 : matchScore;
            const int pair = !token.known ? 0 : match ? weight : -mismatchPenalty;
            const int skip = token.known ? deletePenalty : 0;
            const int diagonal = previous[size_t(j - 1)] + pair;
            const int score = std::max({0, diagonal, previous[size_t(j)] - insertPenalty, current[size_t(j - 1)] - skip});
            const bool extendsRun = score == diagonal && (match || !token.known);
            currentRun[size_t(j)] = extendsRun ? previousRun[size_t(j - 1)] + (match ? weight : 0) : 0;
            if (last)
                endsOnMatch[size_t(j)] = match && score == diagonal;
            current[size_t(j)] = std::min(maxScore, score);
        }
        std::swap(previous, current);
        std::swap(previousRun, currentRun);
    }

    // The best candidate ahead of the place that has the score its distance needs; nearer wins a tie.
    std::optional<int> best;
    int bestScore = 0;
    for (int j = 1; j <= width; ++j) {
        const int token = low + j - 1;
        const int distance = token - _place;
        const int score = previous[size_t(j)];
        if (distance > 0 && endsOnMatch[size_t(j)] && previousRun[size_t(j)] >= matchScore
            && score >= _requiredScore(distance) && score > bestScore) {
            best = token;
            bestScore = score;
        }
    }
    if (!best)
        return std::nullopt;
    if (*best - _place > farDistance) {
        const bool confirmed = _pendingFar && *best >= *_pendingFar && *best - *_pendingFar <= 3;
        _pendingFar = best;
        if (!confirmed)
            return std::nullopt;
    }
    _pendingFar.reset();
    const int before = wordIndex();
    _place = *best;
    if (wordIndex() == before)
        return std::nullopt;
    return wordIndex();
}

} // namespace kestrova

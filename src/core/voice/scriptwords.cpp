/*
 * Cuts script text into numbered words and turns each word into the forms the recogniser can hear.
 * split() keeps punctuation and the word's offset in the original text; spokenTokens() then strips
 * a single word down. One word may give several tokens or none, so token counts and word counts
 * differ.
 */
#include "scriptwords.h"

namespace kestrova {

namespace {

constexpr QChar bookmarkMark(0xFFFC);

bool keepsInside(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('\'');
}

} // namespace

QList<ScriptWords::Word> ScriptWords::split(const QString &plainText)
{
    QList<Word> words;
    Word current;
    for (qsizetype i = 0; i < plainText.size(); ++i) {
        const QChar c = plainText.at(i);
        // Skipped before the white-space test, so a mark inside a word does not split it, yet it
        // still counts in the offsets: a mark followed by "Hi you" gives offsets 1 and 4.
        if (c == bookmarkMark)
            continue;
        if (c.isSpace()) {
            if (!current.text.isEmpty())
                words.append(std::exchange(current, Word{}));
            continue;
        }
        if (current.text.isEmpty())
            current.offset = int(i);
        current.text.append(c);
    }
    if (!current.text.isEmpty())
        words.append(current);
    return words;
}

QStringList ScriptWords::spokenTokens(const QString &word)
{
    QString plain = word.toLower();
    plain.replace(QChar(0x2019), QLatin1Char('\'')).replace(QChar(0x2018), QLatin1Char('\''));
    QStringList tokens;
    QString token;
    const auto flush = [&] {
        // Apostrophes at the edges are quotes, not part of the word.
        qsizetype from = 0;
        qsizetype to = token.size();
        while (from < to && token.at(from) == QLatin1Char('\''))
            ++from;
        while (to > from && token.at(to - 1) == QLatin1Char('\''))
            --to;
        if (to > from)
            tokens.append(token.mid(from, to - from));
        token.clear();
    };
    for (const QChar c : plain) {
        // Other punctuation is dropped without a split: "e.g." gives "eg", while "Well-known,"
        // gives "well" and "known".
        if (keepsInside(c))
            token.append(c);
        else if (c == QLatin1Char('-') || c == QChar(0x2013) || c == QChar(0x2014) || c == QLatin1Char('/'))
            flush();
    }
    flush();
    return tokens;
}

} // namespace kestrova

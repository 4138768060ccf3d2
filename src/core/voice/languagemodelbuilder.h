#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kestrova {

// Writes a bigram language model (ARPA text) from the words of a script, so that the
// recogniser expects the script's words in the script's order. Everyday words outside the
// script keep a little weight, so that an ad-lib is heard as other words rather than
// forced onto script words.
class LanguageModelBuilder
{
public:
    struct Token
    {
        QString text;
        bool startsSentence = false;
    };

    // `tokens`: the script's words that have a pronunciation, in order; `otherWords`: the
    // ad-lib vocabulary (words of the script among them are counted once).
    static QByteArray arpa(const QList<Token> &tokens, const QStringList &otherWords);
    // A few hundred frequent English words.
    static const QStringList &everydayWords();
};

} // namespace kestrova

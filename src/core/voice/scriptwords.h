#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrova {

// The words of a script as voice follow counts them: split at white space, from 0, with
// bookmark marks (U+FFFC) left out as the prompter's laid-out copy leaves them out.
class ScriptWords
{
public:
    struct Word
    {
        int offset = 0; // in the text given to split(), marks included
        QString text;
    };

    static QList<Word> split(const QString &plainText);
    // The spoken forms of a word for the recogniser: lower case, outer punctuation removed,
    // typographic apostrophes made plain; a hyphenated word gives its parts. Empty for a word
    // without letters or digits.
    static QStringList spokenTokens(const QString &word);
};

} // namespace kestrova

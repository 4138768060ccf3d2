#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kestrova {

// The pronunciations of a set of words, read from a dictionary file in the recogniser's
// format ("word PH ON ES", alternatives as "word(2) ..."). Reading only the words asked
// for keeps the recogniser's dictionary small and its set-up quick.
class PronunciationDictionary
{
public:
    // Throws std::runtime_error when the file cannot be read.
    static PronunciationDictionary read(const QString &path, const QSet<QString> &words);

    bool contains(const QString &word) const { return _entries.contains(word); }
    // The dictionary lines of the words found, in the file's format.
    QByteArray lines() const;
    qsizetype size() const { return _entries.size(); }

private:
    QHash<QString, QStringList> _entries; // word -> its pronunciations
};

} // namespace kestrova

/*
 * Loads a whole dictionary file, keeps the pronunciations of the words asked for, and writes them
 * out again in the same line format. read() groups alternatives under their bare word in file
 * order, and lines() numbers them anew from that order. Words are matched by exact spelling, so
 * they must be asked for in the file's letter case.
 */
#include "pronunciationdictionary.h"

#include <QFile>

#include <stdexcept>

namespace kestrova {

PronunciationDictionary PronunciationDictionary::read(const QString &path, const QSet<QString> &words)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    PronunciationDictionary dictionary;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line(bytes.constData() + start, end - start);
        start = end + 1;
        const qsizetype space = line.indexOf(' ');
        if (space <= 0)
            continue;
        QByteArrayView word = line.first(space);
        if (word.endsWith(')')) {
            // The line "read(2) R EH D" is filed under "read"; a word that begins with its only
            // bracket keeps its full text.
            if (const qsizetype open = word.lastIndexOf('('); open > 0)
                word = word.first(open);
        }
        const QString key = QString::fromUtf8(word);
        if (words.contains(key))
            dictionary._entries[key].append(QString::fromUtf8(line.sliced(space + 1).trimmed()));
    }
    return dictionary;
}

QByteArray PronunciationDictionary::lines() const
{
    QByteArray text;
    for (auto it = _entries.cbegin(); it != _entries.cend(); ++it) {
        for (qsizetype i = 0; i < it.value().size(); ++i) {
            text += it.key().toUtf8();
            // The first pronunciation goes out bare and the second as "(2)", whatever numbers the
            // file had.
            if (i > 0)
                text += '(' + QByteArray::number(i + 1) + ')';
            text += ' ' + it.value().at(i).toUtf8() + '\n';
        }
    }
    return text;
}

} // namespace kestrova

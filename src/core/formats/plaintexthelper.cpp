#include "formats/plaintexthelper.h"

#include "common/json.h"

namespace kestrova {

QStringList PlainTextHelper::splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

QString PlainTextHelper::contentFromText(const QString &text)
{
    std::string insert;
    if (text.contains(u'\r')) {
        QString normalized = text;
        normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        normalized.replace(u'\r', u'\n');
        insert = normalized.toStdString();
    } else {
        insert = text.toStdString();
    }
    insert.push_back('\n');
    Json content = Json::array();
    content.push_back(Json{{"insert", std::move(insert)}});
    return dumpJsonQ(content);
}

} // namespace kestrova

#pragma once

#include "common/json.h"

#include <QString>
#include <QTest>

// The text of a converter's content: one insert without attributes ending with the
// closing "\n", answered without that "\n".
inline QString contentText(const QString &content)
{
    const kestrova::Json json = kestrova::parseJson(content);
    if (!json.is_array() || json.size() != 1 || json[0].size() != 1 || !json[0]["insert"].is_string()) {
        QTest::qFail(qPrintable("unexpected content: " + content), __FILE__, __LINE__);
        return {};
    }
    const QString insert = QString::fromStdString(json[0]["insert"].get<std::string>());
    if (!insert.endsWith(u'\n'))
        QTest::qFail(qPrintable("content does not end with a line feed: " + content), __FILE__, __LINE__);
    return insert.chopped(1);
}

// The text of a content whatever its attributes, without the closing "\n".
inline QString contentPlainText(const QString &content)
{
    QString text;
    for (const kestrova::Json &op : kestrova::parseJson(content))
        text += op["insert"].is_string() ? QString::fromStdString(op["insert"].get<std::string>())
                                         : QStringLiteral("\uFFFC");
    return text.chopped(1);
}

// The content's inserts in one text: an insert with attributes as "[text|name=value,...]",
// values as JSON, "true" left out; one without as its text.
inline QString markedContent(const QString &content)
{
    QString marked;
    for (const kestrova::Json &op : kestrova::parseJson(content)) {
        const QString insert = op["insert"].is_string() ? QString::fromStdString(op["insert"].get<std::string>())
                                                       : QStringLiteral("\uFFFC");
        if (!op.contains("attributes")) {
            marked += insert;
            continue;
        }
        QStringList names;
        for (const auto &[name, value] : op["attributes"].items())
            names.append(QString::fromStdString(name)
                         + (value == true ? QString() : u'=' + QString::fromStdString(kestrova::dumpJson(value))));
        marked += u'[' + insert + u'|' + names.join(u',') + u']';
    }
    return marked;
}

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

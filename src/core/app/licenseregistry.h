#pragma once

#include <QList>
#include <QString>

namespace kestrova {

// Licence notices of bundled third-party works. The text of each is read from its data
// asset only when it is asked for.
class LicenseRegistry
{
public:
    struct Entry
    {
        QString label;
        QString assetName;
    };

    static void add(const QString &label, const QString &assetName);
    static const QList<Entry> &entries();

private:
    static QList<Entry> &_entries();
};

} // namespace kestrova

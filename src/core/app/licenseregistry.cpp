/*
 * Keeps the notices in one process-wide list, created on first use, so add() works however early
 * it is called; duplicates are kept.
 */
#include "app/licenseregistry.h"

namespace kestrova {

void LicenseRegistry::add(const QString &label, const QString &assetName)
{
    _entries().append({label, assetName});
}

const QList<LicenseRegistry::Entry> &LicenseRegistry::entries()
{
    return _entries();
}

QList<LicenseRegistry::Entry> &LicenseRegistry::_entries()
{
    static QList<Entry> entries;
    return entries;
}

} // namespace kestrova

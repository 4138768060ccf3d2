/*
 * Keeps the identity text that the Identity property answers over D-Bus.
 */
#include "platform/mprisrootadaptor.h"

namespace kestrova {

MprisRootAdaptor::MprisRootAdaptor(const QString &identity, QObject *parent)
    : QDBusAbstractAdaptor(parent),
      _identity(identity)
{
}

} // namespace kestrova

#include "moc_mprisrootadaptor.cpp"

/*
 * Turns the D-Bus transport calls into MediaEventTypes values and hands them to the report
 * callback before the call returns. The callback is invoked without a test, so it must not be
 * empty.
 */
#include "platform/mprisplayeradaptor.h"

namespace kestrova {

MprisPlayerAdaptor::MprisPlayerAdaptor(const QString &title, Report report, QObject *parent)
    : QDBusAbstractAdaptor(parent),
      _title(title),
      _report(std::move(report))
{
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    // The track id is wrapped as QDBusObjectPath because MPRIS wants an object path there, not a
    // string.
    return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath("/org/mpris/MediaPlayer2/TrackList/NoTrack"))},
            {QStringLiteral("xesam:title"), _title}};
}

void MprisPlayerAdaptor::PlayPause()
{
    _report(MediaEventTypes::eventPlayPause);
}

void MprisPlayerAdaptor::Play()
{
    _report(MediaEventTypes::eventPlayPause);
}

void MprisPlayerAdaptor::Pause()
{
    _report(MediaEventTypes::eventPlayPause);
}

void MprisPlayerAdaptor::Next()
{
    _report(MediaEventTypes::eventNext);
}

void MprisPlayerAdaptor::Previous()
{
    _report(MediaEventTypes::eventPrevious);
}

} // namespace kestrova

#include "moc_mprisplayeradaptor.cpp"

#pragma once

#include "command/mediaeventtypes.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

#include <functional>

namespace kestrova {

// org.mpris.MediaPlayer2.Player: the transport buttons of desktop media keys, headsets and
// clickers. Play, Pause and PlayPause all toggle (the prompter's one pause action); Next and
// Previous skip. The player always reports itself playing, so that desktops that pick the
// playing player route the keys here while the prompter listens.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canControl)
    Q_PROPERTY(bool CanGoPrevious READ canControl)
    Q_PROPERTY(bool CanPlay READ canControl)
    Q_PROPERTY(bool CanPause READ canControl)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    using Report = std::function<void(MediaEventTypes type)>;

    MprisPlayerAdaptor(const QString &title, Report report, QObject *parent);

    QString playbackStatus() const { return QStringLiteral("Playing"); }
    double rate() const { return 1.0; }
    QVariantMap metadata() const;
    double volume() const { return 1.0; }
    qlonglong position() const { return 0; }
    bool canSeek() const { return false; }
    bool canControl() const { return true; }

public Q_SLOTS:
    void PlayPause();
    void Play();
    void Pause();
    void Next();
    void Previous();
    // The prompter has no track to stop, seek or open.
    void Stop() {}
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath &, qlonglong) {}
    void OpenUri(const QString &) {}

private:
    QString _title;
    Report _report;
};

} // namespace kestrova

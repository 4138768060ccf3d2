#include "platform/mediakeyeventfilter.h"

#include <QKeyEvent>

namespace kestrova {

MediaKeyEventFilter::MediaKeyEventFilter(Report report, QObject *parent)
    : QObject(parent),
      _report(std::move(report))
{
}

std::optional<MediaEventTypes> MediaKeyEventFilter::mediaEventOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
        return MediaEventTypes::eventPlayPause;
    case Qt::Key_MediaNext:
        return MediaEventTypes::eventNext;
    case Qt::Key_MediaPrevious:
        return MediaEventTypes::eventPrevious;
    case Qt::Key_VolumeUp:
        return MediaEventTypes::eventVolumeUp;
    case Qt::Key_VolumeDown:
        return MediaEventTypes::eventVolumeDown;
    default:
        return std::nullopt;
    }
}

bool MediaKeyEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    // A key goes to the window first, then to its focus widget; the first one seen is taken.
    if (!watched->isWindowType() && !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const std::optional<MediaEventTypes> media = mediaEventOf(key->key());
    if (!media)
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Keep window shortcuts from taking the key; it then arrives as a key press.
        event->accept();
        return true;
    }
    if (type == QEvent::KeyPress && !key->isAutoRepeat())
        _report(*media);
    return true;
}

} // namespace kestrova

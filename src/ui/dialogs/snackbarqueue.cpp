/*
 * Feeds queued notices to the host window one at a time. The running timer marks that a notice is
 * having its turn: new ones then only join the queue, and the timeout removes the old notice
 * before showing the next.
 */
#include "dialogs/snackbarqueue.h"

#include "dialogs/snackbar.h"

#include <QTimer>

namespace kestrova {

SnackbarQueue::SnackbarQueue(std::function<QWidget *()> host, QObject *parent)
    : QObject(parent)
    , _host(std::move(host))
    , _timer(new QTimer(this))
{
    _timer->setSingleShot(true);
    // A coarse timer may end a notice up to 5 % early; each one gets its full duration.
    _timer->setTimerType(Qt::PreciseTimer);
    connect(_timer, &QTimer::timeout, this, [this] {
        // The guarded pointer is null if the host already took the notice with it, and deleting
        // null does nothing.
        delete _current;
        showNext();
    });
}

void SnackbarQueue::enqueue(const QString &message, MiscHelperSnackbarTypes type)
{
    _pending.enqueue({message, type});
    if (!_timer->isActive())
        showNext();
}

void SnackbarQueue::showNext()
{
    while (!_pending.isEmpty()) {
        const Notice notice = _pending.dequeue();
        QWidget *host = _host();
        // Without a window this notice is dropped and the next one asks for a host again.
        if (!host)
            continue;
        _current = new Snackbar(host, notice.message, notice.type);
        _current->show();
        _current->raise();
        _timer->start(Snackbar::durationMs(notice.type));
        return;
    }
}

} // namespace kestrova

#include "app/mainwindowmanager.h"

#include <QCoro/QCoroSignal>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace kestrova {

MainWindowManager::MainWindowManager(QWidget *window)
    : QObject(window),
      _window(window)
{
    window->installEventFilter(this);
}

bool MainWindowManager::isMaximized() const
{
    return _window && _window->isMaximized();
}

QCoro::Task<> MainWindowManager::maximize()
{
    if (!_window)
        co_return;
    _window->showMaximized();
    // The window manager answers asynchronously; without one the size never changes.
    co_await qCoro(this, &MainWindowManager::resized, maximizeTimeout);
}

void MainWindowManager::restore()
{
    if (_window)
        _window->showNormal();
}

bool MainWindowManager::eventFilter(QObject *watched, QEvent *event)
{
    // Queued: the window lays its pages out at the new size first.
    if (watched == _window && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { Q_EMIT resized(); });
    return QObject::eventFilter(watched, event);
}

} // namespace kestrova

#include "app/mainwindowmanager.h"

#include "app/controllerregistry.h"
#include "app/globalcontroller.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace kestrova {

namespace {

QScreen *chosenPrompterScreen()
{
    auto &registry = ControllerRegistry::instance();
    if (!registry.isRegistered<GlobalController>())
        return nullptr;
    const std::optional<QString> &name = registry.find<GlobalController>().appSettings.prompterScreenName;
    if (!name)
        return nullptr;
    const QList<QScreen *> screens = QGuiApplication::screens();
    const auto found = std::find_if(screens.begin(), screens.end(), [&name](const QScreen *screen) {
        return screen->name() == *name;
    });
    return found == screens.end() ? nullptr : *found;
}

// `size` centred in the screen's work area, shrunk to fit it.
QRect centredIn(const QScreen *screen, QSize size)
{
    const QRect area = screen->availableGeometry();
    QRect rect(QPoint(), size.boundedTo(area.size()));
    rect.moveCenter(area.center());
    return rect;
}

} // namespace

MainWindowManager::MainWindowManager(QWidget *window)
    : QObject(window),
      _window(window)
{
    window->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &MainWindowManager::onScreenRemoved);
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
    co_await nextResize(maximizeTimeout);
}

void MainWindowManager::restore()
{
    if (_window)
        _window->showNormal();
}

QCoro::Task<bool> MainWindowManager::enterPrompterScreen()
{
    QScreen *screen = chosenPrompterScreen();
    if (!_window || !screen || screen == _window->screen())
        co_return false;
    _before = Placement{_window->screen(), _window->normalGeometry(), _window->windowState()};
    showFullScreenOn(screen);
    co_await waitForSize(screen->geometry().size());
    co_return true;
}

bool MainWindowManager::leavePrompterScreen()
{
    if (!_before)
        return false;
    const Placement before = *std::exchange(_before, std::nullopt);
    _prompterScreen = nullptr;
    if (!_window)
        return true;
    _window->showNormal();
    // A window whose screen went away meanwhile comes back on the primary one.
    QScreen *screen = before.screen ? before.screen.data() : QGuiApplication::primaryScreen();
    QRect geometry = before.normalGeometry;
    if (!before.screen && screen)
        geometry = centredIn(screen, geometry.size());
    moveToScreen(screen);
    _window->setGeometry(geometry);
    _window->setWindowState(before.state);
    return true;
}

void MainWindowManager::showFullScreenOn(QScreen *screen)
{
    _prompterScreen = screen;
    // A window manager keeps a maximised or full-screen window where it is.
    if (_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        _window->showNormal();
    moveToScreen(screen);
    // Screens of one desktop share its coordinates: the position picks the screen.
    _window->setGeometry(centredIn(screen, _window->size()));
    _window->showFullScreen();
}

void MainWindowManager::moveToScreen(QScreen *screen)
{
    const QScreen *current = _window->screen();
    if (!screen || screen == current)
        return;
    // A screen outside the window's desktop (another X screen) needs a new native window,
    // which is mapped only when the widget is shown again.
    const bool otherDesktop = current && !current->virtualSiblings().contains(screen);
    if (otherDesktop)
        _window->hide();
    _window->setScreen(screen);
    if (otherDesktop)
        _window->show();
}

void MainWindowManager::onScreenRemoved(QScreen *screen)
{
    if (!_before || !_window || screen != _prompterScreen)
        return;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary && primary != screen)
        showFullScreenOn(primary);
}

QCoro::Task<> MainWindowManager::waitForSize(QSize size)
{
    // Leaving one state and taking another may resize the window more than once.
    const QPointer<MainWindowManager> self(this);
    const QDeadlineTimer deadline(maximizeTimeout);
    while (self && _window && _window->size() != size && !deadline.hasExpired())
        co_await nextResize(std::chrono::milliseconds(deadline.remainingTime()));
}

QCoro::Task<> MainWindowManager::nextResize(std::chrono::milliseconds timeout)
{
    // A timer of our own, not a signal awaiter with a timeout: two resizes queued before the
    // first is handled would run the second on an awaiter that is already gone.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(timeout);
    connect(this, &MainWindowManager::resized, &timer, [&timer] { timer.start(0); });
    co_await timer;
}

bool MainWindowManager::eventFilter(QObject *watched, QEvent *event)
{
    // Queued: the window lays its pages out at the new size first.
    if (watched == _window && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { Q_EMIT resized(); });
    return QObject::eventFilter(watched, event);
}

} // namespace kestrova

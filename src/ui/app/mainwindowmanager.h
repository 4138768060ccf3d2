#pragma once

#include "app/windowmanagerport.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <optional>

class QScreen;
class QWidget;

namespace kestrova {

// The window manager port over the application's main window. The prompter screen is the
// connected screen named by the settings' prompterScreenName.
class MainWindowManager : public QObject, public WindowManagerPort
{
    Q_OBJECT

public:
    // The longest wait for the window manager to give the window its new size.
    static constexpr std::chrono::milliseconds maximizeTimeout{500};

    explicit MainWindowManager(QWidget *window);

    bool isMaximized() const override;
    QCoro::Task<> maximize() override;
    void restore() override;
    QCoro::Task<bool> enterPrompterScreen() override;
    bool leavePrompterScreen() override;

    // The screen the window covers for the prompter; nullptr when it is on its own screen.
    QScreen *prompterScreen() const { return _prompterScreen; }

Q_SIGNALS:
    void resized();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Where the window was before it entered the prompter screen.
    struct Placement
    {
        QPointer<QScreen> screen;
        QRect normalGeometry;
        Qt::WindowStates state;
    };

    void showFullScreenOn(QScreen *screen);
    void moveToScreen(QScreen *screen);
    void onScreenRemoved(QScreen *screen);
    // Completes once the window has `size`, or at maximizeTimeout.
    QCoro::Task<> waitForSize(QSize size);
    // Completes at the window's next resize, or after `timeout`.
    QCoro::Task<> nextResize(std::chrono::milliseconds timeout);

    QPointer<QWidget> _window;
    QPointer<QScreen> _prompterScreen;
    std::optional<Placement> _before;
};

} // namespace kestrova

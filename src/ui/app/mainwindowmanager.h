#pragma once

#include "app/windowmanagerport.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace kestrova {

// The window manager port over the application's main window.
class MainWindowManager : public QObject, public WindowManagerPort
{
    Q_OBJECT

public:
    // The longest wait for the window manager to give the window its maximised size.
    static constexpr std::chrono::milliseconds maximizeTimeout{500};

    explicit MainWindowManager(QWidget *window);

    bool isMaximized() const override;
    QCoro::Task<> maximize() override;
    void restore() override;

Q_SIGNALS:
    void resized();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> _window;
};

} // namespace kestrova

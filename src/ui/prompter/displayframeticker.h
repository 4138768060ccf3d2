#pragma once

#include "prompter/frameticker.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;
class QWindow;

namespace kestrova {

// The prompter's frame ticker, paced by the display its widget is on: one tick per update
// request of the widget's window (vsync-driven where the platform supports it), never more
// than one per refresh of that window's screen. An update request that arrives early is
// answered by a one-shot wait for the rest of the refresh period.
class DisplayFrameTicker : public QObject, public FrameTicker
{
    Q_OBJECT

public:
    explicit DisplayFrameTicker(QWidget *widget);
    ~DisplayFrameTicker() override;

    void start() override;
    void stop() override;

    // The refresh period of the widget's screen in milliseconds (60 Hz without a screen).
    double refreshPeriod() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach();
    void onUpdateRequest();
    void tick();
    void requestUpdate();

    QPointer<QWidget> _widget;
    QPointer<QWindow> _window;
    QTimer *_wait;
    QElapsedTimer _clock;
    double _lastTick = -1; // milliseconds on _clock; negative before the first tick
    bool _requested = false;
};

} // namespace kestrova

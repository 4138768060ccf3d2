#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace kestrova {

class RemoteManagerService;

// The remote link's badge ahead of a screen title: an orange (no controller yet) or green
// upload cloud while this device hosts, a green camera control while it controls a host, and
// nothing, taking no space, otherwise. Its tooltip names the other side; a tap shows it as a
// notice. It follows the service's state by itself.
class RemoteIndicator : public QWidget
{
    Q_OBJECT

public:
    static constexpr int badgeSize = 28;
    static constexpr int iconSize = 20;
    static constexpr int cornerRadius = 4;
    static constexpr int gapAfter = 8;

    enum class State { none, hosting, controlling };

    RemoteIndicator(RemoteManagerService &service, const QColor &iconColor, QWidget *parent = nullptr);

    void setIconColor(const QColor &color);
    State state() const { return _state; }
    QColor badgeColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refresh();

    QPointer<RemoteManagerService> _service;
    QColor _iconColor;
    State _state = State::none;
};

} // namespace kestrova

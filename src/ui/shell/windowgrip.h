#pragma once

#include <QWidget>

namespace kestrova {

// An invisible strip of a frameless window: pressed, it resizes the window from `edges`,
// or moves the window when no edges are given.
class WindowGrip : public QWidget
{
public:
    WindowGrip(Qt::Edges edges, QWidget *parent);

    Qt::Edges edges() const { return _edges; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    Qt::Edges _edges;
};

} // namespace kestrova

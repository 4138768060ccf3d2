#pragma once

#include <QColor>
#include <QWidget>

namespace kestrova {

class WindowGrip;

// Our own window frame for desktop: the window loses its system frame and gets a border
// of width 1 in the theme's dark colour, with thin edges that resize it.
class AppWindowBorder : public QWidget
{
    Q_OBJECT

public:
    // Makes `window` frameless and puts the border on it; the border follows the window's size.
    static AppWindowBorder *install(QWidget *window, const QColor &color);

    void setColor(const QColor &color);
    QColor color() const { return _color; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    AppWindowBorder(QWidget *window, const QColor &color);
    void placeEdges();

    QColor _color;
    QList<WindowGrip *> _edges;
};

} // namespace kestrova

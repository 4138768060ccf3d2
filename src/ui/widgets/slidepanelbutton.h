#pragma once

#include "widgets/materialicon.h"

#include <QAbstractButton>

#include <functional>

namespace kestrova {

// A tile for a SlidePanel: icon above a small label on a translucent white tile.
class SlidePanelButton : public QAbstractButton
{
    Q_OBJECT

public:
    SlidePanelButton(const QString &label, MaterialIcon::Glyph icon, QWidget *parent = nullptr);

    // Runs on a tap unless a tap-down action is set.
    std::function<void()> onTap;
    // Receives the global position of the press; replaces onTap when set.
    std::function<void(const QPoint &globalPosition)> onTapDown;

    void setQuarterTurns(int turns);
    void setGlyph(MaterialIcon::Glyph icon);
    void setTextColor(const QColor &color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    MaterialIcon::Glyph _icon;
    int _quarterTurns = 0;
    QColor _textColor = Qt::white;
};

} // namespace kestrova

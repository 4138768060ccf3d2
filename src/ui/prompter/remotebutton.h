#pragma once

#include "prompter/relativenullrect.h"
#include "theme/appthemedata.h"
#include "widgets/materialicon.h"

#include <QAbstractButton>
#include <QGradientStops>
#include <QMargins>

#include <functional>
#include <optional>

class QPainter;
class QPainterPath;

namespace kestrova {

// One large touch button of the on-screen remote panel: a symbol on a small dark disc and
// a label, on a gradient face that is a circle or a rounded rectangle, optionally set
// inside a dark ring of the same shape.
class RemoteButton : public QAbstractButton
{
    Q_OBJECT

public:
    struct Style
    {
        double iconSize = 48;
        double labelFontSize = 9;
        RelativeNullRect iconPosition;
        RelativeNullRect labelPosition;
        QMargins outerPadding{4, 4, 4, 4};
        QMargins innerPadding{12, 12, 12, 12};
        bool round = false;
        // Given: the face sits this far inside a dark ring of the same shape.
        std::optional<QMargins> ringPadding;
        int quarterTurns = 0;
    };

    // The dark greys of the panel's background, the rings and the faces in the dark theme.
    static QGradientStops darkStops();

    RemoteButton(MaterialIcon::Glyph icon, const QColor &iconColor, const QString &label, const Style &style,
                 QWidget *parent = nullptr);

    // Runs on a tap.
    std::function<void()> onTap;

    void setFace(MaterialIcon::Glyph icon, const QColor &iconColor, const QString &label);
    void setTheme(const AppThemeData &theme);

    MaterialIcon::Glyph glyph() const { return _icon; }
    QColor iconColor() const { return _iconColor; }
    const Style &style() const { return _style; }
    // The gradient face inside the ring, in widget coordinates.
    QRectF faceRect() const;
    // Where the symbol's disc and the label are drawn, in widget coordinates.
    QRectF iconRect() const;
    QRectF labelRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    QRectF _ringRect() const;
    QPainterPath _shape(const QRectF &rect) const;
    void _paintFace(QPainter &painter, const QRectF &rect, const QGradientStops &stops) const;
    double _discSize() const;
    QSizeF _labelSize() const;

    MaterialIcon::Glyph _icon;
    QColor _iconColor;
    Style _style;
    QGradientStops _faceStops;
    QColor _labelColor;
};

} // namespace kestrova

#pragma once

#include "theme/appthemedata.h"
#include "widgets/anchor.h"
#include "widgets/paintcache.h"
#include "widgets/panelalignment.h"

#include <QMargins>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace kestrova {

class SlidePanelGrabber;

struct SlidePanelOptions
{
    Anchor anchor = Anchor::left;
    PanelAlignment panelAlignment = PanelAlignment::center;
    double elevation = 4.0;
    QMargins margin{4, 4, 4, 4};
    bool initiallyOpen = true;
    bool scrollable = false;
    bool hideGrabberWhenClosed = false;
    bool grabberAlwaysHidden = false;
    // Told once, after the first frame, the whole panel's size across its edge.
    std::function<void(double size)> onSizeMeasured;
    // Told true when the user opens the panel by its grabber, false when the user closes it.
    std::function<void(bool open)> onToggled;
};

// A side panel against one edge of its parent (the stack it lives in) that slides out of
// view leaving only its grabber tab. The owner persists open/closed from onToggled.
class SlidePanel : public QWidget
{
    Q_OBJECT

public:
    SlidePanel(const QList<QWidget *> &children, const SlidePanelOptions &options, QWidget *stack);

    // Opens the panel when fully closed, otherwise closes it; no onToggled, grabber unchanged.
    void togglePanelVisible();
    // Slides open or closed from wherever it is; no onToggled, grabber unchanged.
    void setPanelOpen(bool open);
    // Follows the application's theme by itself; this sets one directly (no application).
    void setTheme(const AppThemeData &theme);

    const SlidePanelOptions &options() const { return _options; }
    // 0: open, 1: closed, in between while moving (eased: the share of the content out of view).
    double animationValue() const { return _controllerValue; }
    bool isCompleted() const { return _controllerValue >= 1.0; }
    double contentSize() const { return _contentSize; }
    double slideOffset() const { return _slideOffset; }
    double chevronAngle() const { return _chevronAngle; }
    bool isGrabberHidden() const { return _isGrabberHidden; }
    SlidePanelGrabber *grabber() const { return _grabber; }
    QWidget *contentCard() const { return _card; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool isVertical() const { return _options.anchor == Anchor::left || _options.anchor == Anchor::right; }
    void onGrabberTapped();
    void animateTo(double target);
    void _toggleGrabberVisibility(bool visible);
    void _updateState();
    QSize contentHint() const;
    void measureContent();
    QRect cardRect() const;
    void reposition();
    void renderCard(QPainter &painter, const QRectF &card) const;

    SlidePanelOptions _options;
    AppThemeData _theme;
    QWidget *_card;
    SlidePanelGrabber *_grabber;
    QVariantAnimation *_animationController;
    double _controllerValue;
    bool _isGrabberHidden;
    double _contentSize = 0.0;
    double _slideOffset = 0.0;
    double _chevronAngle = 0.0;
    bool _measured = false;
    // The card and its shadow, by the card's place; a new theme clears it.
    PaintCache<QRect> _cardPicture;
};

} // namespace kestrova

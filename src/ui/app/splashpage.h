#pragma once

#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QSvgRenderer;

namespace kestrova {

class SplashController;

// The start-up screen: gradient, the edition's logo, version, dual-ring spinner and progress
// text, all fading in over 1500 ms once the first frame is shown; start-up then runs behind it.
class SplashPage : public QWidget
{
    Q_OBJECT

public:
    SplashPage(SplashController &controller, const QString &logoPath, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void paintColumn(QPainter &painter) const;
    // Renders the logo for the current size, so frames do not render the SVG again.
    void renderLogo();
    QRectF spinnerRect() const;

    QPointer<SplashController> _controller;
    QSvgRenderer *_logo;
    QPixmap _logoPixmap;
    QPoint _logoPosition;
    QVariantAnimation _fadeIn;
    QVariantAnimation _spin;
    bool _firstShow = true;
};

} // namespace kestrova

#pragma once

#include "dialogs/dialogoverlay.h"

class QVariantAnimation;

namespace kestrova {

// A sheet that slides up from the bottom of the window over a frosted copy of what is
// behind it. It can be dragged down to close (enableDrag) and closed by tapping the
// barrier (isDismissible).
class BottomSheet : public DialogOverlay
{
    Q_OBJECT

public:
    BottomSheet(QWidget *host, const BottomSheetRequest &request);

    QWidget *content() const { return _content; }
    // 0 when fully shown; grows while sliding in or being dragged down.
    int slideOffset() const { return _slide; }

protected:
    QRect cardGeometry() const override;
    void layoutCard() override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    BottomSheet(QWidget *host, const BottomSheetRequest &request, const QImage &backdrop);
    int measureSheetHeight() const;
    void animateSlideTo(int offset, bool closeAtEnd);

    QWidget *_content;
    bool _enableDrag;
    QImage _backdrop; // the window behind the sheet, blurred
    int _sheetHeight = 0; // follows the width: the content's text is laid out once per size
    int _slide = 0;
    int _dragStartY = -1;
    int _dragStartSlide = 0;
    QVariantAnimation *_animation;
};

} // namespace kestrova

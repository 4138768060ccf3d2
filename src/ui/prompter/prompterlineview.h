#pragma once

#include "prompter/prompterline.h"
#include "prompter/prompterscrollview.h"

#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QTransform>
#include <QWidget>

#include <memory>

namespace kestrova {

class PrompterController;
class PrompterLineCache;

// The prompter view: the laid-out lines of the last set-up in a box of the laid-out view's
// size, scaled by the local view scale about its centre and centred in the widget, between
// the margin columns and beside the cue marker (both swapped when mirrored). Only the line
// column moves; a frame copies the cached pictures of the lines it shows.
class PrompterLineView : public QWidget, public PrompterScrollView
{
    Q_OBJECT

public:
    explicit PrompterLineView(PrompterController &controller, QWidget *parent = nullptr);
    ~PrompterLineView() override;

    bool isAttached() const override { return isVisible(); }
    double viewportHeight() const override;
    void jumpTo(double offset) override;
    double offset() const { return _offset; }

    // Laid-out view to widget coordinates.
    QTransform viewTransform() const;
    // The columns in laid-out coordinates.
    QRectF lineColumn() const { return _lineColumn; }
    QRectF cueMarkerColumn() const { return _cueColumn; }
    const PrompterLineCache &lineCache() const { return *_cache; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Draws the pictures of the lines in `visible` (laid-out coordinates); when they land on
    // whole pixels, answers the widget pixels they cover.
    QRegion drawLines(QPainter &painter, const QRectF &visible, bool wholePixels);
    void drawCueMarker(QPainter &painter);

    QPointer<PrompterController> _controller;
    QList<PrompterLine> _lines; // of the set-up this view was built for
    std::unique_ptr<PrompterLineCache> _cache;
    QSizeF _viewSize;
    double _scale;
    bool _reversed;
    QColor _background;
    QRectF _lineColumn;
    QRectF _cueColumn;
    QPixmap _cueMarker;
    double _offset = 0;
};

} // namespace kestrova

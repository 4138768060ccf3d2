#pragma once

#include "prompter/prompterline.h"
#include "prompter/promptertextstyle.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QTransform>

#include <utility>

namespace kestrova {

// The rendering of the laid-out lines of one set-up. A line's picture is its paragraph laid out
// with the text style the set-up measured with and drawn through the line transform on the
// background colour. A picture is made of bands at most `bandPixels` tall, so that a paragraph
// wrapping to thousands of sub-lines costs only the bands near the visible area. Bands are kept
// while they are near the visible area, so a frame only copies them; those about to scroll into
// view are drawn ahead on a worker thread, so that no frame waits for a paragraph to be shaped
// and drawn.
class PrompterLineCache
{
public:
    static constexpr int bandPixels = 1024; // device pixels

    PrompterLineCache(const QList<PrompterLine> &lines, const PrompterTextStyle &style, const QTransform &lineTransform,
                      const QColor &background, double devicePixelRatio);
    ~PrompterLineCache();

    // Laid-out height of a full band: band `b` of a line starts `b * bandHeight()` below its top.
    double bandHeight() const { return bandPixels / _drawing.devicePixelRatio; }
    qsizetype bandCount(qsizetype index) const;
    // The first and last bands of line `index` crossing [top, bottom] (laid-out pixels); first > last
    // when the line does not cross it.
    std::pair<int, int> bandsWithin(qsizetype index, double top, double bottom) const;

    // Draws now, laying the paragraph out once, the bands first..last of line `index` not kept yet.
    void drawBands(qsizetype index, int first, int last);
    // Band `band` of line `index`, `width` logical pixels wide; drawn now when the worker has not
    // brought it yet.
    const QImage &image(qsizetype index, int band = 0);
    // Drops the bands outside [top, bottom] (laid-out pixels) and has the worker draw those inside
    // that are missing.
    void keepOnly(double top, double bottom);
    // Waits until the worker has delivered every band asked of it (tests).
    void waitForWorker();

    // Bands drawn so far, here or by the worker.
    qsizetype drawCount() const { return _drawCount; }
    qsizetype imageCount() const { return _images.size(); }
    QList<std::pair<qsizetype, int>> keptBands() const { return _images.keys(); }

private:
    using Key = std::pair<qsizetype, int>; // line, band

    struct Drawing
    {
        PrompterTextStyle style;
        QTransform lineTransform;
        QColor background;
        double devicePixelRatio;

        QList<QImage> draw(const PrompterParagraph &paragraph, double width, double height,
                           const QList<int> &bands) const;
    };

    void deliver(const Key &key, QImage picture);

    QList<PrompterLine> _lines; // shared with the controller's until its next set-up
    Drawing _drawing;
    QHash<Key, QImage> _images;
    QSet<Key> _pending;
    qsizetype _drawCount = 0;
    QThreadPool _worker;
    QObject _inbox; // receives the worker's bands on this thread
};

} // namespace kestrova

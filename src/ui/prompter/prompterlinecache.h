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

namespace kestrova {

// The rendering of the laid-out lines of one set-up. A line's picture is its paragraph laid out
// with the text style the set-up measured with and drawn through the line transform on the
// background colour. Pictures are kept while their line is near the visible area, so a frame
// only copies pictures; those about to scroll into view are drawn ahead on a worker thread, so
// that no frame waits for a paragraph to be shaped and drawn.
class PrompterLineCache
{
public:
    PrompterLineCache(const QList<PrompterLine> &lines, const PrompterTextStyle &style, const QTransform &lineTransform,
                      const QColor &background, double devicePixelRatio);
    ~PrompterLineCache();

    // The picture of line `index`, `width` x `height` logical pixels; drawn now when the worker
    // has not brought it yet.
    const QImage &image(qsizetype index);
    // Drops the pictures of lines outside [top, bottom] (laid-out pixels) and has the worker draw
    // those inside that are missing.
    void keepOnly(double top, double bottom);
    // Waits until the worker has delivered every picture asked of it (tests).
    void waitForWorker();

    // Pictures drawn so far, here or by the worker.
    qsizetype drawCount() const { return _drawCount; }
    qsizetype imageCount() const { return _images.size(); }

private:
    struct Drawing
    {
        PrompterTextStyle style;
        QTransform lineTransform;
        QColor background;
        double devicePixelRatio;

        QImage draw(const PrompterParagraph &paragraph, double width, double height) const;
    };

    void deliver(qsizetype index, QImage picture);

    QList<PrompterLine> _lines; // shared with the controller's until its next set-up
    Drawing _drawing;
    QHash<qsizetype, QImage> _images;
    QSet<qsizetype> _pending;
    qsizetype _drawCount = 0;
    QThreadPool _worker;
    QObject _inbox; // receives the worker's pictures on this thread
};

} // namespace kestrova

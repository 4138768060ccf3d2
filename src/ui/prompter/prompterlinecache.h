#pragma once

#include "prompter/prompterline.h"
#include "prompter/promptertextstyle.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QTransform>

#include <memory>

class QTextLayout;

namespace kestrova {

// The rendering of the laid-out lines of one set-up. Each line is laid out (shaped) once,
// the first time it is shown, with the same text style the set-up measured with; its
// picture, drawn through the line transform on the background colour, is kept while the
// line is near the visible area, so a frame only copies pictures.
class PrompterLineCache
{
public:
    PrompterLineCache(const QList<PrompterLine> &lines, const PrompterTextStyle &style, const QTransform &lineTransform,
                      const QColor &background, double devicePixelRatio);
    ~PrompterLineCache();

    // The picture of line `index`, `width` x `height` logical pixels.
    const QImage &image(qsizetype index);
    // Drops the pictures of lines outside [top, bottom] (laid-out pixels).
    void keepOnly(double top, double bottom);

    qsizetype layoutCount() const { return _layouts.size(); }
    qsizetype imageCount() const { return _images.size(); }

private:
    QList<PrompterLine> _lines; // shared with the controller's until its next set-up
    PrompterTextStyle _style;
    QTransform _lineTransform;
    QColor _background;
    double _devicePixelRatio;
    QHash<qsizetype, std::shared_ptr<QTextLayout>> _layouts;
    QHash<qsizetype, QImage> _images;
};

} // namespace kestrova

#include "prompter/prompterlinecache.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace kestrova {

PrompterLineCache::PrompterLineCache(const QList<PrompterLine> &lines, const PrompterTextStyle &style,
                                     const QTransform &lineTransform, const QColor &background,
                                     double devicePixelRatio)
    : _lines(lines),
      _drawing{style, lineTransform, background, devicePixelRatio}
{
    _worker.setMaxThreadCount(1);
    // Drawing ahead must not take a core from the frames or the display server.
    _worker.setThreadPriority(QThread::IdlePriority);
}

PrompterLineCache::~PrompterLineCache()
{
    // No job may outlive the inbox it delivers to.
    _worker.clear();
    _worker.waitForDone();
}

QImage PrompterLineCache::Drawing::draw(const PrompterParagraph &paragraph, double width, double height) const
{
    QTextLayout layout;
    style.layoutParagraph(layout, paragraph, width);
    const QSize pixels(std::max(1, int(std::ceil(width * devicePixelRatio))),
                       std::max(1, int(std::ceil(height * devicePixelRatio))));
    // An opaque background makes every frame a plain copy.
    QImage picture(pixels, background.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    picture.fill(background);
    {
        // Scaled by hand: a painter does not scale for an image's pixel ratio below 1, which a
        // controller showing a larger host's view has.
        QPainter painter(&picture);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        const QPointF centre(width / 2, height / 2);
        painter.translate(centre);
        painter.setTransform(lineTransform, true);
        painter.translate(-centre);
        painter.setPen(style.color());
        painter.setFont(style.font());
        layout.draw(&painter, QPointF(0, 0));
    }
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

const QImage &PrompterLineCache::image(qsizetype index)
{
    const auto cached = _images.constFind(index);
    if (cached != _images.cend())
        return *cached;
    const PrompterLine &line = _lines.at(index);
    ++_drawCount;
    return *_images.insert(index, _drawing.draw(PrompterParagraph::of(line.line), line.width, line.height));
}

void PrompterLineCache::keepOnly(double top, double bottom)
{
    for (auto it = _images.begin(); it != _images.end();) {
        const PrompterLine &line = _lines.at(it.key());
        if (line.yPos + line.height < top || line.yPos > bottom)
            it = _images.erase(it);
        else
            ++it;
    }
    // The first line whose bottom is below `top`, then every line down to `bottom`.
    auto it = std::upper_bound(_lines.cbegin(), _lines.cend(), top, [](double y, const PrompterLine &line) {
        return y < line.yPos + line.height;
    });
    for (; it != _lines.cend() && it->yPos <= bottom; ++it) {
        const qsizetype index = it - _lines.cbegin();
        if (_images.contains(index) || _pending.contains(index))
            continue;
        _pending.insert(index);
        // The text is copied here: the script document stays on this thread.
        _worker.start([this, index, drawing = _drawing, paragraph = PrompterParagraph::of(it->line),
                       width = it->width, height = it->height] {
            QImage picture = drawing.draw(paragraph, width, height);
            QMetaObject::invokeMethod(&_inbox, [this, index, picture = std::move(picture)]() mutable {
                deliver(index, std::move(picture));
            }, Qt::QueuedConnection);
        });
    }
}

void PrompterLineCache::deliver(qsizetype index, QImage picture)
{
    _pending.remove(index);
    ++_drawCount;
    // A picture drawn here meanwhile stays: the frame that needed it may still be on screen.
    if (!_images.contains(index))
        _images.insert(index, std::move(picture));
}

void PrompterLineCache::waitForWorker()
{
    _worker.waitForDone();
    QCoreApplication::sendPostedEvents(&_inbox);
}

} // namespace kestrova

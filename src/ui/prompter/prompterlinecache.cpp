#include "prompter/prompterlinecache.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

int pixelsOf(double length, double devicePixelRatio)
{
    return std::max(1, int(std::ceil(length * devicePixelRatio)));
}

} // namespace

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

QList<QImage> PrompterLineCache::Drawing::draw(const PrompterParagraph &paragraph, double width, double height,
                                               const QList<int> &bands) const
{
    QTextLayout layout;
    style.layoutParagraph(layout, paragraph, width);
    const int widthPixels = pixelsOf(width, devicePixelRatio);
    const int heightPixels = pixelsOf(height, devicePixelRatio);
    const QPointF centre(width / 2, height / 2);
    // Picture to layout coordinates: the line transform works about the paragraph's centre.
    const QTransform toLayout = (QTransform::fromTranslate(-centre.x(), -centre.y()) * lineTransform
                                 * QTransform::fromTranslate(centre.x(), centre.y())).inverted();
    // A glyph cut by an image's edge may be shaded a little differently from a whole one, so a band
    // is drawn with room for a glyph above and below it, within the paragraph, and then cut out.
    const int room = int(std::ceil(2 * style.fontSize() * devicePixelRatio));
    QList<QImage> pictures;
    for (const int band : bands) {
        const int top = band * bandPixels;
        const int rows = std::clamp(heightPixels - top, 1, bandPixels);
        const int drawnTop = std::max(0, top - room);
        const int drawnRows = std::max(top + rows, std::min(heightPixels, top + rows + room)) - drawnTop;
        // An opaque background makes every frame a plain copy.
        QImage picture(widthPixels, drawnRows,
                       background.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        picture.fill(background);
        // Only the sub-lines near the band are drawn; the margin takes in glyphs reaching past their line.
        const double margin = bandPixels / devicePixelRatio;
        const QRectF inBand(0, drawnTop / devicePixelRatio, width, drawnRows / devicePixelRatio);
        const QRectF clip = toLayout.mapRect(inBand).adjusted(-margin, -margin, margin, margin);
        {
            // Scaled by hand: a painter does not scale for an image's pixel ratio below 1, which a
            // controller showing a larger host's view has. The band moves by whole device pixels,
            // so that bands join exactly as one picture would.
            QPainter painter(&picture);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            painter.translate(0, -drawnTop);
            painter.scale(devicePixelRatio, devicePixelRatio);
            painter.translate(centre);
            painter.setTransform(lineTransform, true);
            painter.translate(-centre);
            painter.setPen(style.color());
            painter.setFont(style.font());
            layout.draw(&painter, QPointF(0, 0), {}, clip);
        }
        if (drawnTop != top || drawnRows != rows)
            picture = picture.copy(0, top - drawnTop, widthPixels, rows);
        picture.setDevicePixelRatio(devicePixelRatio);
        pictures.append(std::move(picture));
    }
    return pictures;
}

qsizetype PrompterLineCache::bandCount(qsizetype index) const
{
    const int pixels = pixelsOf(_lines.at(index).height, _drawing.devicePixelRatio);
    return (pixels + bandPixels - 1) / bandPixels;
}

std::pair<int, int> PrompterLineCache::bandsWithin(qsizetype index, double top, double bottom) const
{
    const PrompterLine &line = _lines.at(index);
    if (line.yPos + line.height < top || line.yPos > bottom || top > bottom)
        return {0, -1};
    const int last = int(bandCount(index)) - 1;
    const auto bandAt = [&](double y) {
        return int(std::clamp(std::floor((y - line.yPos) / bandHeight()), 0.0, double(last)));
    };
    return {bandAt(top), bandAt(bottom)};
}

void PrompterLineCache::drawBands(qsizetype index, int first, int last)
{
    QList<int> missing;
    for (int band = first; band <= last; ++band) {
        if (!_images.contains({index, band}))
            missing.append(band);
    }
    if (missing.isEmpty())
        return;
    const PrompterLine &line = _lines.at(index);
    QList<QImage> pictures = _drawing.draw(PrompterParagraph::of(line.line), line.width, line.height, missing);
    for (qsizetype i = 0; i < missing.size(); ++i)
        _images.insert({index, missing.at(i)}, std::move(pictures[i]));
    _drawCount += missing.size();
}

const QImage &PrompterLineCache::image(qsizetype index, int band)
{
    drawBands(index, band, band);
    return *_images.constFind({index, band});
}

void PrompterLineCache::keepOnly(double top, double bottom)
{
    for (auto it = _images.begin(); it != _images.end();) {
        const auto [first, last] = bandsWithin(it.key().first, top, bottom);
        if (it.key().second < first || it.key().second > last)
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
        const auto [first, last] = bandsWithin(index, top, bottom);
        QList<int> bands;
        for (int band = first; band <= last; ++band) {
            const Key key(index, band);
            if (!_images.contains(key) && !_pending.contains(key)) {
                _pending.insert(key);
                bands.append(band);
            }
        }
        if (bands.isEmpty())
            continue;
        // The text is copied here: the script document stays on this thread.
        _worker.start([this, index, bands, drawing = _drawing, paragraph = PrompterParagraph::of(it->line),
                       width = it->width, height = it->height] {
            QList<QImage> pictures = drawing.draw(paragraph, width, height, bands);
            QMetaObject::invokeMethod(&_inbox, [this, index, bands, pictures = std::move(pictures)]() mutable {
                for (qsizetype i = 0; i < bands.size(); ++i)
                    deliver({index, bands.at(i)}, std::move(pictures[i]));
            }, Qt::QueuedConnection);
        });
    }
}

void PrompterLineCache::deliver(const Key &key, QImage picture)
{
    _pending.remove(key);
    ++_drawCount;
    // A band drawn here meanwhile stays: the frame that needed it may still be on screen.
    if (!_images.contains(key))
        _images.insert(key, std::move(picture));
}

void PrompterLineCache::waitForWorker()
{
    _worker.waitForDone();
    QCoreApplication::sendPostedEvents(&_inbox);
}

} // namespace kestrova

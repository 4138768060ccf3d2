#include "prompter/prompterlinecache.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace kestrova {

PrompterLineCache::PrompterLineCache(const QList<PrompterLine> &lines, const PrompterTextStyle &style,
                                     const QTransform &lineTransform, const QColor &background,
                                     double devicePixelRatio)
    : _lines(lines),
      _style(style),
      _lineTransform(lineTransform),
      _background(background),
      _devicePixelRatio(devicePixelRatio)
{
}

PrompterLineCache::~PrompterLineCache() = default;

const QImage &PrompterLineCache::image(qsizetype index)
{
    const auto cached = _images.constFind(index);
    if (cached != _images.cend())
        return *cached;

    const PrompterLine &line = _lines.at(index);
    std::shared_ptr<QTextLayout> &layout = _layouts[index];
    if (!layout) {
        layout = std::make_shared<QTextLayout>();
        // Keep the shaped glyphs: a picture dropped off screen is redrawn without shaping again.
        layout->setCacheEnabled(true);
        _style.layoutBlock(*layout, line.line, line.width);
    }

    const QSize pixels(std::max(1, int(std::ceil(line.width * _devicePixelRatio))),
                       std::max(1, int(std::ceil(line.height * _devicePixelRatio))));
    // An opaque background makes every frame a plain copy.
    QImage picture(pixels, _background.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    picture.fill(_background);
    {
        // Scaled by hand: a painter does not scale for an image's pixel ratio below 1, which a
        // controller showing a larger host's view has.
        QPainter painter(&picture);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.scale(_devicePixelRatio, _devicePixelRatio);
        const QPointF centre(line.width / 2, line.height / 2);
        painter.translate(centre);
        painter.setTransform(_lineTransform, true);
        painter.translate(-centre);
        painter.setPen(_style.color());
        painter.setFont(_style.font());
        layout->draw(&painter, QPointF(0, 0));
    }
    picture.setDevicePixelRatio(_devicePixelRatio);
    return *_images.insert(index, std::move(picture));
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
}

} // namespace kestrova

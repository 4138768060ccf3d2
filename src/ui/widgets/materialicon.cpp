/*
 * Turns glyph code points into fonts, pixmaps and icons drawn from an icon font that is looked up
 * once. icon() builds on pixmap(), which draws with font() and keeps each result in QPixmapCache,
 * so a repeated request with the same glyph, size, colour and pixel ratio is a lookup.
 */
#include "widgets/materialicon.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPixmapCache>

namespace kestrova {

namespace {

QString iconFamily()
{
    // The search runs on the first call and its result is kept for the life of the process, also
    // an empty one. Fonts can be added only once the application object exists, so no icon may be
    // requested before that.
    static const QString family = [] {
        // Bundled with the application when available, else the system's copy.
        for (const QString &path : {QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"),
                                    QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf")}) {
            if (!QFile::exists(path))
                continue;
            const int id = QFontDatabase::addApplicationFont(path);
            if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
                return QFontDatabase::applicationFontFamilies(id).first();
        }
        return QString();
    }();
    return family;
}

} // namespace

QFont MaterialIcon::font(int pixelSize)
{
    QFont font(iconFamily());
    font.setPixelSize(pixelSize);
    // Without merging, a glyph the font lacks is not borrowed from some other font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QPixmap MaterialIcon::pixmap(Glyph glyph, int pixelSize, const QColor &color, qreal devicePixelRatio)
{
    // Screens that repaint every frame draw the same few glyphs again and again.
    const QString key = QStringLiteral("kestrova-icon-%1-%2-%3-%4")
                            .arg(int(glyph))
                            .arg(pixelSize)
                            .arg(color.rgba())
                            .arg(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // The pixmap is sized in device pixels but painted in logical ones: size 24 at ratio 2 gives
    // 48 by 48 pixels, while the text rectangle stays 24 by 24.
    pixmap = QPixmap(QSize(pixelSize, pixelSize) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font(pixelSize));
    painter.setPen(color);
    painter.drawText(QRect(0, 0, pixelSize, pixelSize), Qt::AlignCenter, text(glyph));
    // The painter must let go of the pixmap before it is shared with the cache.
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QIcon MaterialIcon::icon(Glyph glyph, int pixelSize, const QColor &color)
{
    QIcon icon;
    icon.addPixmap(pixmap(glyph, pixelSize, color, 1.0));
    // The second pixmap has twice the pixels, so QIcon can serve high density screens without
    // scaling up the first.
    icon.addPixmap(pixmap(glyph, pixelSize, color, 2.0));
    return icon;
}

} // namespace kestrova

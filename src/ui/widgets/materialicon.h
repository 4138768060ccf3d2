#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>

namespace kestrova {

// Glyphs of the Material Icons font, by code point.
class MaterialIcon
{
public:
    enum Glyph : char16_t {
        add = 0xe145,
        arrowDownward = 0xe5db,
        arrowDropDown = 0xe5c5,
        arrowDropUp = 0xe5c7,
        arrowUpward = 0xe5d8,
        check = 0xe5ca,
        checkCircle = 0xe86c,
        chevronLeft = 0xe5cb,
        chevronRight = 0xe5cc,
        close = 0xe5cd,
        cloud = 0xe2bd,
        cropSquare = 0xe3c6,
        description = 0xe873,
        edit = 0xe3c9,
        email = 0xe0be,
        error = 0xe000,
        fastForward = 0xe01f,
        fastRewind = 0xe020,
        expandLess = 0xe5ce,
        expandMore = 0xe5cf,
        info = 0xe88e,
        menu = 0xe5d2,
        minimize = 0xe931,
        pause = 0xe034,
        playArrow = 0xe037,
        settings = 0xe8b8,
        skipNext = 0xe044,
        skipPrevious = 0xe045,
        verifiedUser = 0xe8e8,
    };

    // The icon font at `pixelSize`; the default application font when it cannot be loaded.
    static QFont font(int pixelSize);
    static QString text(Glyph glyph) { return QString(QChar(glyph)); }
    static QPixmap pixmap(Glyph glyph, int pixelSize, const QColor &color, qreal devicePixelRatio = 1.0);
    static QIcon icon(Glyph glyph, int pixelSize, const QColor &color);
};

} // namespace kestrova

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
        arrowBack = 0xe5c4,
        arrowCircleDown = 0xf181,
        arrowCircleUp = 0xf182,
        arrowDownward = 0xe5db,
        arrowDropDown = 0xe5c5,
        arrowDropUp = 0xe5c7,
        arrowDropDownCircle = 0xe5c6,
        arrowForward = 0xe5c8,
        arrowUpward = 0xe5d8,
        bookmarks = 0xe98b,
        cancel = 0xe5c9,
        check = 0xe5ca,
        checkCircle = 0xe86c,
        chevronLeft = 0xe5cb,
        chevronRight = 0xe5cc,
        close = 0xe5cd,
        cloud = 0xe2bd,
        cropSquare = 0xe3c6,
        description = 0xe873,
        dragHandle = 0xe25d,
        edit = 0xe3c9,
        email = 0xe0be,
        error = 0xe000,
        exitToApp = 0xe879,
        expandLess = 0xe5ce,
        expandMore = 0xe5cf,
        fastForward = 0xe01f,
        fastRewind = 0xe020,
        fileCopy = 0xe173,
        info = 0xe88e,
        menu = 0xe5d2,
        minimize = 0xe931,
        pause = 0xe034,
        pauseCircle = 0xe1a2,
        playArrow = 0xe037,
        playCircle = 0xe1c4,
        restartAlt = 0xf053,
        settings = 0xe8b8,
        skipNext = 0xe044,
        skipPrevious = 0xe045,
        tv = 0xe333,
        verifiedUser = 0xe8e8,
        warning = 0xe002,
    };

    // The icon font at `pixelSize`; the default application font when it cannot be loaded.
    static QFont font(int pixelSize);
    static QString text(Glyph glyph) { return QString(QChar(glyph)); }
    static QPixmap pixmap(Glyph glyph, int pixelSize, const QColor &color, qreal devicePixelRatio = 1.0);
    static QIcon icon(Glyph glyph, int pixelSize, const QColor &color);
};

} // namespace kestrova

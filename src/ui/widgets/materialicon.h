/*
 * Names the icon glyphs and offers static helpers that turn one into text, a pixmap or an icon. A
 * glyph's value is itself the character to draw, so text() and font() together are enough for a
 * widget that paints its own icon, while pixmap() and icon() return finished pictures.
 */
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
    // Each value fits one UTF-16 unit, which text() relies on. The enum is unscoped, so the names
    // are reached as MaterialIcon::add and convert to integers on their own. A new glyph needs
    // nothing but a line here, provided the font in use has that code point.
    enum Glyph : char16_t {
        add = 0xe145,
        arrowBack = 0xe5c4,
        arrowCircleDown = 0xf181,
        arrowCircleUp = 0xf182,
        arrowDownward = 0xe5db,
        arrowDropDown = 0xe5c5,
        arrowDropDownCircle = 0xe5c6,
        arrowDropUp = 0xe5c7,
        arrowForward = 0xe5c8,
        arrowUpward = 0xe5d8,
        autoFixHigh = 0xe663,
        bolt = 0xea0b,
        bookmark = 0xe866,
        bookmarks = 0xe98b,
        bugReport = 0xe868,
        cancel = 0xe5c9,
        check = 0xe5ca,
        checkCircle = 0xe86c,
        chevronLeft = 0xe5cb,
        chevronRight = 0xe5cc,
        close = 0xe5cd,
        cloud = 0xe2bd,
        cropSquare = 0xe3c6,
        // The suffix is needed because `delete` is a C++ keyword.
        deleteIcon = 0xe872,
        description = 0xe873,
        dragHandle = 0xe25d,
        edit = 0xe3c9,
        email = 0xe0be,
        error = 0xe000,
        errorOutline = 0xe001,
        exitToApp = 0xe879,
        expandLess = 0xe5ce,
        expandMore = 0xe5cf,
        fastForward = 0xe01f,
        fastRewind = 0xe020,
        fileCopy = 0xe173,
        fileDownload = 0xe2c4,
        fileDownloadOff = 0xe4fe,
        folderOpen = 0xe2c8,
        formatAlignCenter = 0xe234,
        formatAlignJustify = 0xe235,
        formatAlignLeft = 0xe236,
        formatAlignRight = 0xe237,
        formatBold = 0xe238,
        formatClear = 0xe239,
        formatColorText = 0xe23c,
        formatItalic = 0xe23f,
        formatUnderlined = 0xe249,
        info = 0xe88e,
        insertDriveFile = 0xe24d,
        keyboard = 0xe312,
        list = 0xe896,
        menu = 0xe5d2,
        minimize = 0xe931,
        moreHoriz = 0xe5d3,
        moreVert = 0xe5d4,
        pause = 0xe034,
        pauseCircle = 0xe1a2,
        playArrow = 0xe037,
        playCircle = 0xe1c4,
        redo = 0xe15a,
        restartAlt = 0xf053,
        save = 0xe161,
        saveAs = 0xeb60,
        search = 0xe8b6,
        send = 0xe163,
        settings = 0xe8b8,
        skipNext = 0xe044,
        skipPrevious = 0xe045,
        tv = 0xe333,
        undo = 0xe166,
        verifiedUser = 0xe8e8,
        warning = 0xe002,
    };

    // The icon font at `pixelSize`; the default application font when it cannot be loaded.
    static QFont font(int pixelSize);
    // The result is one QChar long and shows as an icon only when drawn with font(). A code point
    // above 0xFFFF would need a surrogate pair and could not pass through here.
    static QString text(Glyph glyph) { return QString(QChar(glyph)); }
    // `pixelSize` is in logical pixels; the pixmap holds pixelSize times devicePixelRatio in each
    // direction. Pass the ratio of the device painted on, or the glyph is scaled and looks soft.
    static QPixmap pixmap(Glyph glyph, int pixelSize, const QColor &color, qreal devicePixelRatio = 1.0);
    // Holds the glyph at ratios 1 and 2, both in the one colour given, so a change of colour needs
    // a new icon.
    static QIcon icon(Glyph glyph, int pixelSize, const QColor &color);
};

} // namespace kestrova

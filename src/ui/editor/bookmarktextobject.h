#pragma once

#include "theme/appthemedata.h"

#include <QObject>
#include <QTextObjectInterface>

namespace kestrova {

// Draws a bookmark embed inline as a card on a line of its own: the bookmark icon,
// "(" + shortcut key label or "N/A" + ")" in bold and the label in italics, cut with an
// ellipsis when too long. Registered on a script document's layout for the embed object type.
class BookmarkTextObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int marginHorizontal = 24;
    static constexpr int marginVertical = 12;
    static constexpr int padding = 8;
    static constexpr int iconSize = 24;
    static constexpr int gap = 6;
    static constexpr int fontPixelSize = 14;

    explicit BookmarkTextObject(QObject *parent = nullptr) : QObject(parent) {}

    void setTheme(const AppThemeData &theme) { _theme = theme; }
    // Registers this object on `document`'s layout for the embed object type.
    void install(QTextDocument *document);

    QSizeF intrinsicSize(QTextDocument *document, int positionInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int positionInDocument,
                    const QTextFormat &format) override;

private:
    AppThemeData _theme;
};

} // namespace kestrova

/*
 * Renders bookmark embeds in a text document as cards as wide as the line, with an icon, the
 * shortcut in brackets and the label. The document's layout first asks for the size and later has
 * the card drawn into the rectangle it reserved. Both steps check the embed type and use the same
 * margins, padding and font, so they must change together.
 */
#include "editor/bookmarktextobject.h"

#include "document/bookmarkembed.h"
#include "document/embedformat.h"
#include "theme/appthemecolors.h"
#include "theme/appthemes.h"
#include "widgets/materialicon.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include <algorithm>

namespace kestrova {

namespace {

constexpr qreal cardCornerRadius = 8.0;
// Used while the document has no width yet (not shown in a view).
constexpr qreal fallbackWidth = 320.0;

// Starts from the document's default font but fixes the pixel size, so the card keeps its text
// size whatever that font's own size is.
QFont cardFont(const QTextDocument *document)
{
    QFont font = document->defaultFont();
    font.setPixelSize(BookmarkTextObject::fontPixelSize);
    return font;
}

} // namespace

// The handler is registered with the current layout object; a document given another layout needs
// installing again. The layout does not own this object, which has to outlive it.
void BookmarkTextObject::install(QTextDocument *document)
{
    document->documentLayout()->registerHandler(EmbedFormat::objectType, this);
}

QSizeF BookmarkTextObject::intrinsicSize(QTextDocument *document, int, const QTextFormat &format)
{
    if (EmbedFormat::type(format) != BookmarkEmbed::type)
        return {0, 0}; // foreign embeds take no space, as in the prompter
    const qreal textHeight = QFontMetricsF(cardFont(document)).height();
    // The taller of icon and text sets the height, so neither is cut off by the padding.
    const qreal cardHeight = padding * 2 + std::max<qreal>(iconSize, textHeight);
    // The whole line but a pixel, so the caret after the card stays on the card's line.
    const qreal lineWidth = document->textWidth() > 0 ? document->textWidth() : fallbackWidth;
    // A text width of 600 with a document margin of 4 gives 600 - 1 - 8 = 591. The lower bound
    // keeps room for the icon and the side margins in a very narrow view.
    return {std::max<qreal>(lineWidth - 1 - document->documentMargin() * 2, marginHorizontal * 2 + iconSize),
            cardHeight + marginVertical * 2};
}

void BookmarkTextObject::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int,
                                    const QTextFormat &format)
{
    if (EmbedFormat::type(format) != BookmarkEmbed::type)
        return;
    const QString data = EmbedFormat::data(format);
    // Takes off the margins that intrinsicSize() added around the card.
    const QRectF card = rect.adjusted(marginHorizontal, marginVertical, -marginHorizontal, -marginVertical);
    // The painter is shared with the rest of the document, so pen, brush, font and hints are put
    // back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // Elevation 2: a soft shadow one and two pixels below the card.
    painter->setPen(Qt::NoPen);
    // The farther, fainter shadow is drawn first; the nearer one overlaps it, which darkens the
    // edge next to the card.
    for (const auto &[offset, alpha] : {std::pair{2.0, 28}, std::pair{1.0, 40}}) {
        painter->setBrush(QColor(0, 0, 0, alpha));
        painter->drawRoundedRect(card.translated(0, offset), cardCornerRadius, cardCornerRadius);
    }
    // Opaque and deep enough for its text whatever the script's background is.
    const AppThemeColors::Card colors = AppThemeColors::bookmarkCard(_theme);
    // The gradient uses the card's own coordinates, so it runs from top to bottom wherever the
    // card sits in the document.
    QLinearGradient fill(card.topLeft(), card.bottomLeft());
    fill.setColorAt(0, colors.top);
    fill.setColorAt(1, colors.bottom);
    painter->setBrush(fill);
    painter->drawRoundedRect(card, cardCornerRadius, cardCornerRadius);

    const QColor textColor = colors.text;
    const QRectF inner = card.adjusted(padding, padding, -padding, -padding);
    const QRectF iconRect(inner.left(), inner.center().y() - iconSize / 2.0, iconSize, iconSize);
    // The pixmap is made for the device's pixel ratio to stay sharp on high-density screens.
    painter->drawPixmap(iconRect.topLeft(),
                        MaterialIcon::pixmap(MaterialIcon::bookmark, iconSize, textColor, painter->device()->devicePixelRatioF()));

    QFont bold = cardFont(document);
    bold.setWeight(QFont::Bold);
    QFont italic = cardFont(document);
    italic.setItalic(true);
    const QString shortcut = u'(' + BookmarkEmbed::keyLabel(data) + u')';
    qreal x = iconRect.right() + gap;
    const qreal shortcutWidth = QFontMetricsF(bold).horizontalAdvance(shortcut);
    painter->setPen(textColor);
    painter->setFont(bold);
    // The width is held at zero when the icon already fills the card, so the rectangle cannot turn
    // negative.
    painter->drawText(QRectF(x, inner.top(), std::max<qreal>(inner.right() - x, 0), inner.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, shortcut);
    x += shortcutWidth + gap;
    // The shortcut comes first and the label gets what is left: it is shortened with an ellipsis,
    // or left out when no room remains.
    if (x < inner.right()) {
        painter->setFont(italic);
        const QString label = QFontMetricsF(italic).elidedText(BookmarkEmbed::label(data), Qt::ElideRight,
                                                                inner.right() - x);
        painter->drawText(QRectF(x, inner.top(), inner.right() - x, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          label);
    }
    painter->restore();
}

} // namespace kestrova

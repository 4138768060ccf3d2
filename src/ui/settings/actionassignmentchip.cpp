/*
 * Builds a framed row of icon, wrapped title and delete button, and fits the title into it once,
 * at construction. The text width is fixed first, then fitText lowers the font size until the
 * title fits the allowed lines. A click on the delete button is passed on as removeRequested; the
 * chip does not remove itself, so its owner has to act on the signal.
 */
#include "settings/actionassignmentchip.h"

#include "i18n/apptranslations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace kestrova {

ActionAssignmentChip::ActionAssignmentChip(MaterialIcon::Glyph kind, const QString &title, const QColor &primary,
                                           QWidget *parent)
    : QFrame(parent),
      _text(new QLabel(title, this)),
      _delete(new QToolButton(this))
{
    setObjectName(QStringLiteral("actionAssignmentChip"));
    setStyleSheet(QStringLiteral("#actionAssignmentChip { border: 1px solid palette(mid); border-radius: 8px;"
                                 " background: palette(button); }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 2, 2);
    row->setSpacing(6);
    auto *icon = new QLabel(this);
    icon->setPixmap(MaterialIcon::pixmap(kind, 18, palette().color(QPalette::ButtonText), devicePixelRatioF()));
    row->addWidget(icon);
    _text->setWordWrap(true);
    _text->setMaximumWidth(maxTextWidth);
    // Wrapped only when one line would be wider than the chip allows.
    _text->setMinimumWidth(std::min(maxTextWidth, _text->fontMetrics().horizontalAdvance(title) + 2));
    row->addWidget(_text);
    _delete->setIcon(MaterialIcon::icon(MaterialIcon::cancel, 18, primary));
    _delete->setAutoRaise(true);
    _delete->setAccessibleName(AppTranslations::tr(QStringLiteral("cancel")) + u' ' + title);
    row->addWidget(_delete);
    connect(_delete, &QToolButton::clicked, this, &ActionAssignmentChip::removeRequested);
    fitText();
}

QString ActionAssignmentChip::title() const
{
    return _text->text();
}

// Measures the wrapped title at the full text width and takes off half a point at a time. A font
// sized in pixels reports -1 points, so the loop does not run and that font is kept.
void ActionAssignmentChip::fitText()
{
    QFont font = _text->font();
    const auto linesNeeded = [this, &font] {
        const QFontMetrics metrics(font);
        const QRect bounds = metrics.boundingRect(QRect(0, 0, maxTextWidth, 10000), Qt::TextWordWrap, _text->text());
        // Rounds up to whole lines: a height of 31 with a spacing of 15 gives (31 + 14) / 15 = 3.
        return (bounds.height() + metrics.lineSpacing() - 1) / metrics.lineSpacing();
    };
    // The max keeps the last step from passing the limit, as from 6.3 to 6. A title still too long
    // at that size keeps its extra lines.
    while (linesNeeded() > maxLines && font.pointSizeF() > minPointSize)
        font.setPointSizeF(std::max(minPointSize, font.pointSizeF() - 0.5));
    _text->setFont(font);
}

} // namespace kestrova

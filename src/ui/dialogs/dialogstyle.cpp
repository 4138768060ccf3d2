/*
 * Builds the widgets that dialogs have in common: card frame, outlined button and text block. The
 * functions keep no state between calls. Each applies its look to the widget it is given or to a
 * new child of the caller's parent, so ownership stays with Qt's parent tree.
 */
#include "dialogs/dialogstyle.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>

namespace kestrova {

void DialogStyle::styleCard(QFrame *card, int radius)
{
    // The name ties the frame to the selector below; without it, labels and other frames inside
    // the card, which are QFrames too, would get its background and corners.
    card->setObjectName(QStringLiteral("dialogCard"));
    card->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: palette(base); border-radius: %1px; }").arg(radius));
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, 90));
    card->setGraphicsEffect(shadow);
}

QPushButton *DialogStyle::outlinedButton(const QString &label, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setCursor(Qt::PointingHandCursor);
    // The default button trades padding for border, 2 + 5 against 1 + 6 vertically, so becoming
    // the default does not resize it.
    button->setStyleSheet(QStringLiteral(
        "QPushButton { font-weight: bold; color: palette(link); background: transparent;"
        " border: 1px solid palette(mid); border-radius: 4px; padding: 6px 16px; margin: 6px 0px; }"
        "QPushButton:default { border: 2px solid palette(link); padding: 5px 15px; }"
        "QPushButton:hover { background: rgba(127, 127, 127, 30); }"
        "QPushButton:focus { background: rgba(127, 127, 127, 45); text-decoration: underline; }"
        "QPushButton:pressed { background: rgba(127, 127, 127, 60); }"));
    return button;
}

QWidget *DialogStyle::textContent(const QString &text, bool markdown, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Setting the format explicitly keeps plain text that happens to contain tags from being
    // detected as rich text.
    label->setTextFormat(markdown ? Qt::MarkdownText : Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    label->setOpenExternalLinks(true);
    label->setContentsMargins(textMargin, 0, textMargin, 0);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return label;
}

int DialogStyle::contentHeight(const QWidget *content, int width)
{
    // A widget whose height does not depend on its width answers -1 here, hence the fallback.
    const int height = content->heightForWidth(width);
    return height > 0 ? height : content->sizeHint().height();
}

} // namespace kestrova

/*
 * Puts the given title row into a drag area and sets the window buttons after it. A gesture filter
 * on the drag area passes on taps and long presses as signals and turns a drag into a system move.
 * The buttons are made hidden in the constructor, and showEvent() reveals them once the window's
 * flags can be read. Their colours live in style sheets that are rewritten at each show and each
 * change of the icon colour.
 */
#include "shell/appbartitle.h"

#include "shell/pressgesturefilter.h"
#include "widgets/materialicon.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QWindow>

namespace kestrova {

AppBarTitle::AppBarTitle(QWidget *row, Qt::Alignment alignment, QWidget *parent)
    : QWidget(parent)
    , _row(row)
    , _buttons(new QWidget(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The drag area is the whole row; it takes what the window buttons leave.
    auto *dragArea = new QWidget(this);
    // Adding the row to this layout makes the drag area its parent, so the title owns it from then
    // on.
    auto *dragLayout = new QHBoxLayout(dragArea);
    dragLayout->setContentsMargins(0, 0, 0, 0);
    // A row that wants the width (the centred title) gets all of it; others keep their size.
    if (row->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag)
        dragLayout->addWidget(row, 1);
    else
        dragLayout->addWidget(row, 0, alignment | Qt::AlignVCenter);
    layout->addWidget(dragArea, 1);
    auto *gestures = new PressGestureFilter(dragArea);
    connect(gestures, &PressGestureFilter::tapped, this, &AppBarTitle::tapped);
    connect(gestures, &PressGestureFilter::longPressed, this, &AppBarTitle::longPressed);
    // With a system frame the window is moved by that frame instead. The handle is tested because
    // it is null until the native window exists.
    connect(gestures, &PressGestureFilter::dragStarted, this, [this] {
        if (window()->windowFlags().testFlag(Qt::FramelessWindowHint) && window()->windowHandle())
            window()->windowHandle()->startSystemMove();
    });

    auto *buttonLayout = new QHBoxLayout(_buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(0);
    auto *minimise = windowButton(MaterialIcon::text(MaterialIcon::minimize), false);
    auto *maximise = windowButton(MaterialIcon::text(MaterialIcon::cropSquare), false);
    auto *close = windowButton(MaterialIcon::text(MaterialIcon::close), true);
    connect(minimise, &QToolButton::clicked, this, [this] { window()->showMinimized(); });
    // The state is asked at each click, so the button also fits a window that was maximised by
    // other means.
    connect(maximise, &QToolButton::clicked, this, [this] {
        if (window()->isMaximized())
            window()->showNormal();
        else
            window()->showMaximized();
    });
    connect(close, &QToolButton::clicked, this, [this] { window()->close(); });
    for (QToolButton *button : {minimise, maximise, close})
        buttonLayout->addWidget(button);
    layout->addWidget(_buttons);
    // The title may not sit in its final window yet, so the choice is left to showEvent().
    _buttons->hide();
}

// The property tells updateWindowButtons() which button gets the red hover, and only buttons in
// _buttonList are coloured. Placing the button in the layout is left to the caller.
QToolButton *AppBarTitle::windowButton(const QString &glyph, bool closeButton)
{
    auto *button = new QToolButton(_buttons);
    button->setText(glyph);
    button->setFont(MaterialIcon::font(18));
    button->setAutoRaise(true);
    button->setFixedSize(46, 40);
    button->setProperty("closeButton", closeButton);
    _buttonList << button;
    return button;
}

void AppBarTitle::setIconColor(const QColor &color)
{
    _iconColor = color;
    updateWindowButtons();
}

bool AppBarTitle::hasWindowButtons() const
{
    // isHidden() reports only the button strip's own state; isVisible() would also be false while
    // the whole window is not shown.
    return !_buttons->isHidden();
}

void AppBarTitle::updateWindowButtons()
{
    QColor icon = _iconColor;
    // Replaces whatever alpha the colour came with: white ends up as #99ffffff.
    icon.setAlphaF(0.6);
    for (QToolButton *button : std::as_const(_buttonList)) {
        const bool closeButton = button->property("closeButton").toBool();
        button->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; background: transparent; }"
                                             "QToolButton:hover { background: %2; }"
                                             "QToolButton:pressed { background: %3; }")
                                  .arg(icon.name(QColor::HexArgb),
                                       closeButton ? QStringLiteral("#D32F2F") : QStringLiteral("rgba(255,255,255,40)"),
                                       closeButton ? QStringLiteral("#B71C1C") : QStringLiteral("rgba(255,255,255,70)")));
    }
}

void AppBarTitle::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Window buttons belong to our own frame only.
    _buttons->setVisible(window()->windowFlags().testFlag(Qt::FramelessWindowHint));
    updateWindowButtons();
}

} // namespace kestrova

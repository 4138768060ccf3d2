/*
 * Builds a centred card from a request and decides its size, keyboard handling and first focus.
 * Buttons and content get the closer made by the base class, so an action ends the dialog by
 * calling it and may leave the dialog open by not doing so. The size is worked out again in
 * layoutCard() whenever the overlay is resized or the content asks for a new layout, and the title
 * is always cut from the full text in _titleText.
 */
#include "dialogs/customdialog.h"

#include "dialogs/dialogstyle.h"
#include "widgets/transparentscrollarea.h"

#include <QEvent>
#include <QFrame>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrova {

namespace {

constexpr int minCardWidth = 280;
constexpr int maxCardWidth = 560;
constexpr int horizontalInset = 40;
constexpr int verticalInset = 24;
constexpr int titleMargin = 24;

} // namespace

CustomDialog::CustomDialog(QWidget *host, const CustomDialogRequest &request, const QString &appTitle)
    : DialogOverlay(host, request.barrierDismissible)
    , _card(new QFrame(this))
    , _scroll(transparentScrollArea(_card))
    , _content(nullptr)
{
    DialogStyle::styleCard(_card, 8);
    auto *column = new QVBoxLayout(_card);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(12);

    _titleText = request.resolvedTitle(appTitle);
    if (!_titleText.isEmpty()) {
        // One line; layoutCard() cuts a title wider than the card with an ellipsis.
        _title = new QLabel(_titleText, _card);
        _title->setObjectName(QStringLiteral("dialogTitle"));
        _title->setTextFormat(Qt::PlainText);
        _title->setAlignment(Qt::AlignCenter);
        _title->setContentsMargins(titleMargin, 0, titleMargin, 0);
        _title->setToolTip(_titleText);
        QFont font = _title->font();
        font.setPointSizeF(font.pointSizeF() * 1.4);
        font.setBold(true);
        _title->setFont(font);
        column->addWidget(_title);
    }

    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _content = request.content.build ? request.content.build(_scroll, closer())
                                     : DialogStyle::textContent(request.content.text, request.content.markdown, _scroll);
    _content->setAutoFillBackground(false);
    // Content that grows while shown (an error line appearing) makes the card grow with it.
    _content->installEventFilter(this);
    _scroll->setWidget(_content);
    column->addWidget(_scroll, 1);

    // Without onConfirm no button is made at all, so custom actions and a cancel text have no
    // effect either.
    if (request.onConfirm) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(8);
        row->addStretch(1);
        const QStringList labels = request.buttonLabels();
        const DialogClose close = closer();
        // Adds buttons from left to right and records them in _buttons, where keyPressEvent()
        // looks up the focused one.
        auto addButton = [&](const QString &label, std::function<void()> onClick) {
            auto *button = DialogStyle::outlinedButton(label, _card);
            connect(button, &QPushButton::clicked, this, std::move(onClick));
            row->addWidget(button);
            _buttons << button;
            return button;
        };
        for (const DialogAction &action : request.customActions)
            addButton(action.label, [run = action.action, close] { run(close); });
        if (request.textCancel)
            _cancel = addButton(*request.textCancel, [close] { close(std::nullopt); });
        // The confirm button takes the last label, so buttonLabels() has to end with it.
        _default = addButton(labels.last(), [run = request.onConfirm, close] { run(close); });
        _default->setDefault(true);
        column->addLayout(row);
    } else {
        column->addSpacing(8);
    }
}

QString CustomDialog::titleText() const
{
    return _titleText;
}

bool CustomDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed, not consumed, so the content still handles its own layout
    // request.
    if (watched == _content && event->type() == QEvent::LayoutRequest)
        layoutCard();
    return DialogOverlay::eventFilter(watched, event);
}

void CustomDialog::keyPressEvent(QKeyEvent *event)
{
    // The keypad's Enter carries the keypad modifier and still counts as plain; Ctrl+Return does
    // not and goes to the base class.
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Text fields let Return through to here; a focused button is the one meant.
        auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
        QPushButton *button = focused && _buttons.contains(focused) ? focused : _default;
        // With the chosen button disabled, Return does nothing but is still used up.
        if (button && button->isEnabled())
            button->click();
        event->accept();
        return;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        // The cancel button comes first even when disabled: click() then does nothing, and Escape
        // does not fall back to dismissing.
        if (_cancel) {
            _cancel->click();
        } else if (barrierDismissible()) {
            finish(std::nullopt);
        } else if (_escapeConfirms && _default) {
            _default->click();
        }
        // Accepted even when no branch applied, so the key does not travel on to the host.
        event->accept();
        return;
    }
    DialogOverlay::keyPressEvent(event);
}

QWidget *CustomDialog::initialFocus() const
{
    for (QWidget *widget : _content->findChildren<QWidget *>()) {
        // A read-only text edit only shows text, so it does not count as a field.
        const bool field = qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
                           || qobject_cast<QComboBox *>(widget)
                           || (qobject_cast<QTextEdit *>(widget) && !static_cast<QTextEdit *>(widget)->isReadOnly());
        // Visibility is judged relative to the content, so fields that the content itself hides
        // are passed over.
        if (field && widget->isEnabled() && widget->isVisibleTo(_content) && (widget->focusPolicy() & Qt::TabFocus))
            return widget;
    }
    if (_default)
        return _default;
    // Without fields or buttons (a colour picker), the content's own first control.
    for (QWidget *widget : _content->findChildren<QWidget *>()) {
        if (widget->isEnabled() && widget->isVisibleTo(_content) && (widget->focusPolicy() & Qt::TabFocus))
            return widget;
    }
    return nullptr;
}

QRect CustomDialog::cardGeometry() const
{
    // Holds the result of the last layoutCard(), which has to run before this is used for hit
    // tests.
    return _card->geometry();
}

void CustomDialog::layoutCard()
{
    if (!_content)
        return;
    // A window 1000 wide gives the full 560, one 500 wide gives 420 and one 300 wide gives 220.
    const int maxWidth = std::max(1, std::min(maxCardWidth, width() - 2 * horizontalInset));
    // The whole title takes part in the card's width; what still does not fit is cut.
    if (_title)
        _title->setText(_titleText);
    // The lower bound gives way in a narrow window: with 220 available it is 220 rather than 280,
    // since std::clamp needs its bounds in order.
    const int cardWidth = std::clamp(_card->sizeHint().width(), std::min(minCardWidth, maxWidth), maxWidth);
    if (_title)
        _title->setText(_title->fontMetrics().elidedText(_titleText, Qt::ElideRight, cardWidth - 2 * titleMargin));
    // The content scrolls when the card would be taller than the window allows.
    const int contentHeight = DialogStyle::contentHeight(_content, cardWidth);
    // With the scroll area flattened, the layout's size hint is the height of everything else:
    // title, margins, spacing and buttons. The invalidate() makes the layout drop the hint it has
    // cached.
    _scroll->setFixedHeight(0);
    _card->layout()->invalidate();
    const int chrome = _card->layout()->sizeHint().height();
    const int maxHeight = std::max(1, height() - 2 * verticalInset);
    // In a window 600 high the card may take 552. With 120 for the rest, content of 700 scrolls in
    // 432, while content of 200 is shown whole in a card of 320.
    const int scrollHeight = std::max(0, std::min(contentHeight, maxHeight - chrome));
    _scroll->setFixedHeight(scrollHeight);
    const int cardHeight = std::min(maxHeight, chrome + scrollHeight);
    _card->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
}

} // namespace kestrova

/*
 * Covers the host widget with a dark barrier and keeps mouse, keys and focus inside until the
 * dialog ends. open() remembers the focus and shows the overlay; finish() stores the result, gives
 * the focus back, emits finished() and schedules deletion. The flag _finished makes that happen
 * once, whichever of a click, a key, a closer or destruction comes first. Subclasses supply the
 * card's rectangle and layout.
 */
#include "dialogs/dialogoverlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace kestrova {

DialogOverlay::DialogOverlay(QWidget *host, bool barrierDismissible)
    : QWidget(host)
    , _barrierDismissible(barrierDismissible)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    // The host's resize events keep the overlay as large as the host.
    host->installEventFilter(this);
    setGeometry(host->rect());
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { keepFocusInside(now); });
}

DialogOverlay::~DialogOverlay()
{
    // Destroyed without an answer, for instance along with its host, the overlay still tells its
    // listeners that it is over.
    if (!_finished) {
        _finished = true;
        Q_EMIT finished();
    }
}

void DialogOverlay::open()
{
    // Must be read before the overlay is shown and takes the focus itself.
    _focusBefore = QApplication::focusWidget();
    layoutCard();
    show();
    raise();
    QWidget *first = initialFocus();
    (first ? first : this)->setFocus(Qt::PopupFocusReason);
}

void DialogOverlay::finish(const DialogResult &result)
{
    if (_finished)
        return;
    // Set before hiding, so keepFocusInside() does not pull the focus back while it returns to the
    // host.
    _finished = true;
    _result = result;
    hide();
    if (_focusBefore && _focusBefore->isVisible())
        _focusBefore->setFocus(Qt::PopupFocusReason);
    Q_EMIT finished();
    // Deletion waits for the event loop, as the call may come from a button inside this overlay.
    deleteLater();
}

DialogClose DialogOverlay::closer()
{
    // The guarded pointer lets content keep the closer and call it after the overlay is gone.
    return [overlay = QPointer<DialogOverlay>(this)](const DialogResult &result) {
        if (overlay)
            overlay->finish(result);
    };
}

QColor DialogOverlay::barrierColor()
{
    return QColor(0, 0, 0, 138);
}

bool DialogOverlay::isTopOverlay() const
{
    // Later children are drawn on top and raise() moves a widget to the end, so the search runs
    // from the back.
    const QObjectList &siblings = parentWidget()->children();
    for (auto it = siblings.crbegin(); it != siblings.crend(); ++it) {
        const auto *overlay = qobject_cast<const DialogOverlay *>(*it);
        if (overlay && overlay->isVisible() && !overlay->_finished)
            return overlay == this;
    }
    return false;
}

void DialogOverlay::keepFocusInside(QWidget *focused)
{
    // Other windows keep their focus, and of stacked overlays only the top one claims it, so two
    // never fight over it.
    if (_finished || !focused || focused == this || isAncestorOf(focused) || focused->window() != window()
        || !isVisible() || !isTopOverlay())
        return;
    setFocus(Qt::PopupFocusReason);
}

bool DialogOverlay::event(QEvent *event)
{
    // Claiming every key before the shortcut map sees it keeps the window's shortcuts quiet;
    // the key still reaches the focused control inside as a plain key press.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool DialogOverlay::focusNextPrevChild(bool next)
{
    QList<QWidget *> chain;
    // The focus chain is a ring through the whole window, so the walk ends on coming back to this
    // widget.
    for (QWidget *widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain()) {
        if (isAncestorOf(widget) && widget->isVisibleTo(this) && widget->isEnabled()
            && (widget->focusPolicy() & Qt::TabFocus))
            chain << widget;
    }
    if (chain.isEmpty()) {
        setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype count = chain.size();
    // Wraps around: of three controls, forward from the last is (2 + 1) % 3 = 0 and back from the
    // first is (0 + 2) % 3 = 2. With the focus on none of them, it starts at the near end.
    const qsizetype target = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool DialogOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void DialogOverlay::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), barrierColor());
}

void DialogOverlay::mousePressEvent(QMouseEvent *event)
{
    if (!cardGeometry().contains(event->position().toPoint()) && _barrierDismissible)
        finish(std::nullopt);
    // Presses are used up even when they close nothing, so they do not reach the host.
    event->accept();
}

void DialogOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && _barrierDismissible)
        finish(std::nullopt);
    event->accept();
}

void DialogOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCard();
}

} // namespace kestrova

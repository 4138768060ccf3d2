#include "dialogs/dialogoverlay.h"

#include <QKeyEvent>
#include <QPainter>

namespace kestrova {

DialogOverlay::DialogOverlay(QWidget *host, bool barrierDismissible)
    : QWidget(host)
    , _barrierDismissible(barrierDismissible)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    host->installEventFilter(this);
    setGeometry(host->rect());
}

DialogOverlay::~DialogOverlay()
{
    if (!_finished) {
        _finished = true;
        Q_EMIT finished();
    }
}

void DialogOverlay::open()
{
    layoutCard();
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
}

void DialogOverlay::finish(const DialogResult &result)
{
    if (_finished)
        return;
    _finished = true;
    _result = result;
    hide();
    Q_EMIT finished();
    deleteLater();
}

DialogClose DialogOverlay::closer()
{
    return [overlay = QPointer<DialogOverlay>(this)](const DialogResult &result) {
        if (overlay)
            overlay->finish(result);
    };
}

QColor DialogOverlay::barrierColor()
{
    return QColor(0, 0, 0, 138);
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

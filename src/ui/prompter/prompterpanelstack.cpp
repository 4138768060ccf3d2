/*
 * Keeps the widget mask equal to the union of the panels' rectangles. An event filter on the
 * panels recomputes it when one moves, resizes, shows or hides, and so does a resize of the stack
 * itself.
 */
#include "prompter/prompterpanelstack.h"

#include <QEvent>

namespace kestrova {

PrompterPanelStack::PrompterPanelStack(QWidget *parent)
    : QWidget(parent)
{
    updateMask();
}

void PrompterPanelStack::addPanel(QWidget *panel)
{
    _panels.append(panel);
    panel->installEventFilter(this);
    updateMask();
}

bool PrompterPanelStack::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        updateMask();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void PrompterPanelStack::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

void PrompterPanelStack::updateMask()
{
    QRegion region;
    for (const QPointer<QWidget> &panel : std::as_const(_panels)) {
        // isHidden stays false for a panel that merely waits for an ancestor to be shown, so its
        // area counts already.
        if (panel && !panel->isHidden())
            region += panel->geometry();
    }
    region &= rect();
    // An empty mask would mean no mask at all, that is the whole stack.
    setAttribute(Qt::WA_TransparentForMouseEvents, region.isEmpty());
    if (region.isEmpty())
        clearMask();
    else
        setMask(region);
}

} // namespace kestrova

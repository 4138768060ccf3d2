#include "shell/adaptivetransition.h"

#include "shell/appscaffold.h"

#include <QRegion>
#include <QVariantAnimation>
#include <QWidget>

namespace kestrova {

namespace {

// Qt leaves the parts of opaque children (the app bar) that a parent's mask uncovers as they
// were, which is the page behind: they are asked to paint again.
void repaintOpaqueChildren(QWidget *page)
{
    for (QWidget *child : page->findChildren<QWidget *>()) {
        if (child->isVisible() && (child->autoFillBackground() || child->testAttribute(Qt::WA_OpaquePaintEvent)))
            child->update();
    }
}

} // namespace

void AdaptiveTransition::run(QWidget *page)
{
    // A page just added to its stack is laid out later: give it its size now, so that the
    // layout is judged and the mask drawn at the size the user sees.
    if (QWidget *holder = page->parentWidget())
        page->setGeometry(holder->contentsRect());
    if (page->width() > AppScaffold::wideLayoutAbove)
        return;
    auto *unfold = new QVariantAnimation(page);
    unfold->setStartValue(0.0);
    unfold->setEndValue(1.0);
    unfold->setDuration(durationMs);
    unfold->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(unfold, &QVariantAnimation::valueChanged, page, [page](const QVariant &value) {
        const int h = int(page->height() * value.toDouble());
        page->setMask(QRegion(0, (page->height() - h) / 2, page->width(), std::max(1, h)));
        repaintOpaqueChildren(page);
    });
    QObject::connect(unfold, &QVariantAnimation::finished, page, [page] {
        page->clearMask();
        repaintOpaqueChildren(page);
    });
    unfold->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace kestrova

#include "shell/adaptivetransition.h"

#include "shell/appscaffold.h"

#include <QRegion>
#include <QVariantAnimation>
#include <QWidget>

namespace kestrova {

void AdaptiveTransition::run(QWidget *page)
{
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
    });
    QObject::connect(unfold, &QVariantAnimation::finished, page, [page] { page->clearMask(); });
    unfold->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace kestrova

/*
 * Swaps the content of the prompter screen: a controller update leads to rebuild, which replaces
 * the current child by one that fits configureState. The first show hands over the view size and
 * then reports readiness from the event loop, while resizes go to both the content and the
 * controller.
 */
#include "prompter/prompterpage.h"

#include "app/globalcontroller.h"
#include "prompter/displayframeticker.h"
#include "prompter/promptercontroller.h"
#include "prompter/prompterloadingview.h"
#include "prompter/prompterscroller.h"

#include <QTimer>

namespace kestrova {

PrompterPage::PrompterPage(PrompterController &controller, GlobalController &global, const AppProfile &profile,
                           QWidget *parent)
    : QWidget(parent),
      _controller(&controller),
      _global(global),
      _profile(profile),
      _ticker(new DisplayFrameTicker(this))
{
    controller.setTicker(_ticker);
    controller.watch(this, [this] { rebuild(); });
    rebuild();
}

// Null while the loading view is in place, as the cast checks the actual type.
PrompterScroller *PrompterPage::scroller() const
{
    return qobject_cast<PrompterScroller *>(_content.data());
}

PrompterLoadingView *PrompterPage::loadingView() const
{
    return qobject_cast<PrompterLoadingView *>(_content.data());
}

void PrompterPage::rebuild()
{
    if (!_controller)
        return;
    if (_content) {
        // The old view may be on the call stack (a button of it closed or restarted).
        _content->hide();
        _content->deleteLater();
    }
    if (_controller->configureState == ConfigureStates::start)
        _content = new PrompterScroller(*_controller, _global, this);
    else
        _content = new PrompterLoadingView(*_controller, _global, _profile, this);
    // No layout manages the content, and a child created under a visible parent stays hidden until
    // shown.
    _content->setGeometry(rect());
    _content->show();
}

void PrompterPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (_content)
        _content->setGeometry(rect());
    if (_controller)
        _controller->didChangeMetrics(size());
}

void PrompterPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show gets past this; hiding and showing the page again reports nothing.
    if (_ready || !_controller)
        return;
    _ready = true;
    _controller->setLocalViewSize(size());
    // Ready once the screen has been shown.
    QTimer::singleShot(0, this, [this] {
        if (_controller)
            _controller->onReady();
    });
}

} // namespace kestrova

#pragma once

#include "profile/appprofile.h"

#include <QPointer>
#include <QWidget>

namespace kestrova {

class DisplayFrameTicker;
class GlobalController;
class PrompterController;
class PrompterLoadingView;
class PrompterScroller;

// The screen of "/prompter": the loading view until the prompter runs, then the scroller;
// both are built anew on every whole-screen update of the controller. The page hands the
// controller its window's size and a ticker paced by the display it is on.
class PrompterPage : public QWidget
{
    Q_OBJECT

public:
    PrompterPage(PrompterController &controller, GlobalController &global, const AppProfile &profile,
                 QWidget *parent = nullptr);

    PrompterScroller *scroller() const;
    PrompterLoadingView *loadingView() const;
    DisplayFrameTicker *ticker() const { return _ticker; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    QPointer<PrompterController> _controller;
    GlobalController &_global;
    AppProfile _profile;
    DisplayFrameTicker *_ticker;
    QPointer<QWidget> _content;
    bool _ready = false;
};

} // namespace kestrova

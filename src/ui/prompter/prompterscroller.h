#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kestrova {

class CustomGestureListener;
class GlobalController;
class PrompterControlBox;
class PrompterController;
class PrompterLineView;
class PrompterPanelStack;
class RemotePanel;
class SlidePanel;
class SlidePanelButton;
struct PrompterMenuEntry;

// The running prompter, in layers from the bottom: the prompter view inside its gesture
// listener; the control box and the three slide panels (no panels on a host); the on-screen
// remote panel when chosen. Every key and gesture goes to the controller's input handler as
// a command record; the scroller keeps the keyboard focus.
class PrompterScroller : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelGap = 12;

    PrompterScroller(PrompterController &controller, GlobalController &global, QWidget *parent = nullptr);

    PrompterLineView *lineView() const { return _lineView; }
    PrompterControlBox *controlBox() const { return _controlBox; }
    SlidePanel *mainPanel() const { return _mainPanel; }
    SlidePanel *leftPanel() const { return _leftPanel; }
    SlidePanel *rightPanel() const { return _rightPanel; }
    SlidePanelButton *pauseButton() const { return _pauseButton; }
    SlidePanelButton *bookmarksButton() const { return _bookmarksButton; }
    SlidePanelButton *scriptsButton() const { return _scriptsButton; }
    CustomGestureListener *gestureListener() const { return _gestures; }
    // The on-screen remote panel over everything else while the standard remote layout is chosen.
    RemotePanel *remotePanel() const { return _remotePanel; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildPanels();
    SlidePanelButton *actionButton(const QString &labelKey, int glyph, int quarterTurns, int action);
    void updatePauseButton();
    void updateRemotePanel();
    void showMenu(const QList<PrompterMenuEntry> &entries, int current, const QPoint &globalPosition);
    void layoutLayers();

    QPointer<PrompterController> _controller;
    GlobalController &_global;
    PrompterLineView *_lineView;
    CustomGestureListener *_gestures;
    PrompterControlBox *_controlBox;
    PrompterPanelStack *_sideStack = nullptr;
    PrompterPanelStack *_mainBox = nullptr;
    SlidePanel *_mainPanel = nullptr;
    SlidePanel *_leftPanel = nullptr;
    SlidePanel *_rightPanel = nullptr;
    SlidePanelButton *_pauseButton = nullptr;
    SlidePanelButton *_bookmarksButton = nullptr;
    SlidePanelButton *_scriptsButton = nullptr;
    RemotePanel *_remotePanel = nullptr;
};

} // namespace kestrova

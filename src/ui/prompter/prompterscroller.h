#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kestrova {

class GlobalController;
class PrompterControlBox;
class PrompterController;
class PrompterLineView;
class PrompterPanelStack;
class SlidePanel;
class SlidePanelButton;
struct PrompterMenuEntry;

// The running prompter: the prompter view at the bottom, over it the control box and the
// three slide panels (none of them on a host). Every key goes to the controller's input
// handler as a keyboard record; the scroller keeps the keyboard focus.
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

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildPanels();
    SlidePanelButton *actionButton(const QString &labelKey, int glyph, int quarterTurns, int action);
    void updatePauseButton();
    void showMenu(const QList<PrompterMenuEntry> &entries, int current, const QPoint &globalPosition);
    void layoutLayers();

    QPointer<PrompterController> _controller;
    GlobalController &_global;
    PrompterLineView *_lineView;
    PrompterControlBox *_controlBox;
    PrompterPanelStack *_sideStack = nullptr;
    PrompterPanelStack *_mainBox = nullptr;
    SlidePanel *_mainPanel = nullptr;
    SlidePanel *_leftPanel = nullptr;
    SlidePanel *_rightPanel = nullptr;
    SlidePanelButton *_pauseButton = nullptr;
    SlidePanelButton *_bookmarksButton = nullptr;
    SlidePanelButton *_scriptsButton = nullptr;
};

} // namespace kestrova

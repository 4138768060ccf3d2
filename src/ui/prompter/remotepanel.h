#pragma once

#include "command/panelinputcommand.h"
#include "command/prompteractions.h"
#include "theme/appthemedata.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

class QHBoxLayout;

namespace kestrova {

class PrompterController;
class RemoteButton;

// The full-window remote control laid over the prompter: large touch buttons for every
// prompter action under the prompter's control box. It keeps no state: the pause button
// follows the active script's pause flag, and every press becomes one panel command.
class RemotePanel : public QWidget
{
    Q_OBJECT

public:
    // The controls of the prompter's control box and whether their row aligns to the end.
    using ControlBox = std::pair<QList<QWidget *>, bool>;
    // Builds the control box; the panel asks for it with the remote layout shown.
    using ControlBoxBuilder = std::function<ControlBox(bool remoteLayoutShown)>;
    // Receives the command of every button press.
    using InputHandler = std::function<void(const PanelInputCommand &command)>;

    RemotePanel(PrompterController &controller, const ControlBoxBuilder &buildControlBox, InputHandler onInput,
                QWidget *parent = nullptr);

    // Two bands (button grid over a row) for a landscape or wide window, three otherwise.
    static bool isWideLayout(const QSize &size);
    bool wideLayout() const { return _wideLayout; }

    void setTheme(const AppThemeData &theme);
    // The button performing `action`; null for actions the panel has no button for.
    RemoteButton *button(PrompterActions action) const { return _buttons.value(action); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _buildButtons();
    void _placeButtons();
    RemoteButton *_addButton(PrompterActions action, const QRect &cell);
    void _updatePauseButton();
    bool _isPaused() const;

    PrompterController &_controller;
    InputHandler _onInput;
    AppThemeData _theme;
    QWidget *_controlBox = nullptr;
    QPointer<QWidget> _buttonArea;
    QHash<PrompterActions, RemoteButton *> _buttons;
    bool _wideLayout = true;
};

} // namespace kestrova

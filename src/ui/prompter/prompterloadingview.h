#pragma once

#include "profile/appprofile.h"

#include <QWidget>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace kestrova {

class GlobalController;
class PrompterController;

// Shown while the prompter is not running: the scaffold titled "Prompter" with a visual and
// a message by role and set-up state, "Stop Prompter", and after a resize (standalone and
// controller) "Restart Prompter".
class PrompterLoadingView : public QWidget
{
    Q_OBJECT

public:
    PrompterLoadingView(PrompterController &controller, GlobalController &global, const AppProfile &profile,
                        QWidget *parent = nullptr);

    QString message() const;
    QPushButton *stopButton() const { return _stopButton; }
    QPushButton *restartButton() const { return _restartButton; }
    QWidget *visual() const { return _visual; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *_message;
    QWidget *_visual = nullptr;
    QPushButton *_stopButton;
    QPushButton *_restartButton = nullptr;
    QBoxLayout *_buttons;
};

} // namespace kestrova

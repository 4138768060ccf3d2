#pragma once

#include <QPointer>
#include <QWidget>

namespace kestrova {

// A stack for slide panels that lies over the prompter view: only its children take the
// pointer, everywhere else taps, drags and the wheel reach the view below.
class PrompterPanelStack : public QWidget
{
    Q_OBJECT

public:
    explicit PrompterPanelStack(QWidget *parent = nullptr);

    void addPanel(QWidget *panel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateMask();

    QList<QPointer<QWidget>> _panels; // a panel may go before the stack's own destructor ends
};

} // namespace kestrova

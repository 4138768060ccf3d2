#pragma once

#include <QAbstractButton>

namespace kestrova {

class GlobalController;
class PrompterController;

// The "Follow Voice" toggle with a small level meter beside it, so the presenter sees the
// microphone is heard. Its state is kept in the settings and turns following on when the
// prompter opens.
class FollowVoiceToggle : public QAbstractButton
{
    Q_OBJECT

public:
    FollowVoiceToggle(PrompterController &controller, GlobalController &global, const QColor &color,
                      QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _color;
    double _level = 0;
};

} // namespace kestrova

#pragma once

#include <QWidget>

class QVariantAnimation;

namespace kestrova {

// The loading view's busy indicator: a dual ring (two arcs turning around one circle) or a
// wave of bars, one cycle per 1200 ms.
class PrompterBusyIndicator : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { dualRing, wave };
    static constexpr int cycleMilliseconds = 1200;

    PrompterBusyIndicator(Kind kind, int size, const QColor &color, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {_size, _size}; }
    Kind kind() const { return _kind; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind _kind;
    int _size;
    QColor _color;
    QVariantAnimation *_cycle;
};

} // namespace kestrova

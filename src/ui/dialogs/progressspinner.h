#pragma once

#include <QWidget>

class QVariantAnimation;

namespace kestrova {

// An indeterminate circular progress indicator (a rotating arc).
class ProgressSpinner : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressSpinner(QWidget *parent = nullptr, int strokeWidth = 4);
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _strokeWidth;
    QVariantAnimation *_rotation;
};

} // namespace kestrova

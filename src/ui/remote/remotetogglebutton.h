#pragma once

#include <QPushButton>

class QLabel;
class QStackedWidget;

namespace kestrova {

class ProgressSpinner;

// The switch of one remote role: a spinner and "Please Wait..." while busy (disabled), else a
// filled circle, red with the label that turns the role off, green with the label that turns
// it on.
class RemoteToggleButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int iconSize = 32;

    RemoteToggleButton(QString onLabel, QString offLabel, QWidget *parent = nullptr);

    void setState(bool busy, bool on);
    // The button's fill, and the colour of its label and spinner.
    void setColors(const QColor &fill, const QColor &text);
    QString label() const;
    bool isBusy() const { return _busy; }
    bool isOn() const { return _on; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _onLabel;
    QString _offLabel;
    bool _busy = false;
    bool _on = false;
    QColor _fillColor = Qt::darkGray;
    QColor _textColor = Qt::white;
    QStackedWidget *_icon;
    QLabel *_circle;
    ProgressSpinner *_spinner;
    QLabel *_label;
};

} // namespace kestrova

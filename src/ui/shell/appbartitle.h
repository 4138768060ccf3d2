#pragma once

#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace kestrova {

// The app bar's title area. In a frameless window it also moves the window when dragged
// and ends with the minimise, maximise and close buttons. Taps and long presses on it
// are reported (the developer-mode switch).
class AppBarTitle : public QWidget
{
    Q_OBJECT

public:
    AppBarTitle(QWidget *row, Qt::Alignment alignment, QWidget *parent = nullptr);

    void setIconColor(const QColor &color);
    QWidget *row() const { return _row; }
    bool hasWindowButtons() const;

Q_SIGNALS:
    void tapped();
    void longPressed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QToolButton *windowButton(const QString &glyph, bool closeButton);
    void updateWindowButtons();

    QWidget *_row;
    QWidget *_buttons;
    QList<QToolButton *> _buttonList;
    QColor _iconColor = Qt::white;
};

} // namespace kestrova

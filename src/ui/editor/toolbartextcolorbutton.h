#pragma once

#include "theme/appthemedata.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QToolButton>

class QTextEdit;

namespace kestrova {

// The toolbar's text-colour button. The icon shows the selection's colour; white text gets a
// white-filled button with the theme's icon colour, so the choice stays visible. Pressing it
// opens the colour picker and colours the selection with the pick.
class ToolbarTextColorButton : public QToolButton
{
    Q_OBJECT

public:
    static constexpr int side = 32;
    static constexpr int iconSize = 18;

    ToolbarTextColorButton(QTextEdit *editor, const AppThemeData &theme, QWidget *parent = nullptr);

    // Recomputed from the selection's style on every change of it.
    bool isColorSet() const { return _isColorSet; }
    bool isColorWhite() const { return _isColorWhite; }
    // The fill and icon colours the button is drawn with.
    QColor fillColor() const;
    QColor iconColor() const;

    // Applies `color` to the selection as the stored colour text would read it back.
    void applyColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void recompute();
    QCoro::Task<> pickColor();

    QPointer<QTextEdit> _editor;
    AppThemeData _theme;
    bool _isColorSet = false;
    bool _isColorWhite = false;
    QColor _color;
};

} // namespace kestrova

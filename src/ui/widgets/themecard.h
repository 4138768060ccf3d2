#pragma once

#include "theme/appthemecolors.h"

#include <QWidget>

namespace kestrova {

// A rounded plate under a screen's texts and controls, in the theme's colours deepened so
// that its text colour reads on it (the page's own light gradient does not carry small text).
class ThemeCard : public QWidget
{
public:
    static constexpr int radius = 8;

    ThemeCard(const AppThemeData &theme, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppThemeColors::Card _colors;
};

} // namespace kestrova

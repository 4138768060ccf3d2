#pragma once

#include "theme/appthemedata.h"

#include <QPointer>
#include <QTabBar>

namespace kestrova {

class ScriptTabController;

// The script tabs: one per script, labelled with its name, scrolling when they do not fit.
// It shows the ScriptTabController's selection and selects through it; the selected tab is
// marked by a box in the primary colour at half opacity with rounded top corners.
class ScriptTabBar : public QTabBar
{
    Q_OBJECT

public:
    static constexpr int tabHeight = 38;

    ScriptTabBar(ScriptTabController &controller, const QStringList &names, const AppThemeData &theme,
                 QWidget *parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<ScriptTabController> _controller;
    AppThemeData _theme;
};

} // namespace kestrova

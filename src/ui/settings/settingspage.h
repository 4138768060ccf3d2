#pragma once

#include "settings/settingscontent.h"
#include "shell/appscaffold.h"

#include <QPointer>
#include <QPushButton>

class QScrollArea;
class QToolButton;

namespace kestrova {

class SettingsController;

// The settings screen: the "General" rows (theme, action assignment, switches, frame mode)
// and the properties form of the application level in one scrolling list, redrawn whenever
// the global controller updates. Changes are stored at once; there is no Save button.
class SettingsPage : public AppScaffold
{
    Q_OBJECT

public:
    static constexpr int wideMargin = 48;
    static constexpr int narrowMargin = 24;

    SettingsPage(SettingsController &controller, GlobalController &global, const AppProfile &profile,
                 QWidget *parent = nullptr);

    SettingsContent *content() const { return _content; }
    QPushButton *actionAssignmentButton() const { return _actionAssignment; }
    QScrollArea *list() const { return _list; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    QWidget *buildGeneral(QWidget *parent);
    QToolButton *themeColorButton(QWidget *parent);
    QToolButton *themeModeButton(QWidget *parent);
    QPushButton *fullScreenModeButton(QWidget *parent);
    int sideMargin() const;

    SettingsController &_controller;
    GlobalController &_global;
    QScrollArea *_list;
    QPointer<SettingsContent> _content;
    QPointer<QPushButton> _actionAssignment;
    int _margin = 0;
};

} // namespace kestrova

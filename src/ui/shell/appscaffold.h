#pragma once

#include "profile/appprofile.h"
#include "theme/appthemedata.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVariantAnimation;

namespace kestrova {

class AppBarTitle;
class AppDrawer;
class GlobalController;
class RemoteIndicator;

// The frame of every screen but the splash and the prompter: app bar with title and
// actions, the drawer (fixed above 800 wide, sliding over the screen at 800 and below),
// and a themed background with the logo watermark. Plain screens have neither drawer
// nor watermark.
class AppScaffold : public QWidget
{
    Q_OBJECT

public:
    static constexpr int wideLayoutAbove = 800;

    AppScaffold(GlobalController &controller, const AppProfile &profile, QWidget *parent = nullptr);

    // "<appTitle> - <title>", centred, unless a title row is set.
    void setTitle(const QString &title);
    // Replaces the title text with the given row, aligned left.
    void setTitleRow(QWidget *row);
    void setActions(const QList<QWidget *> &actions);
    void setBody(QWidget *body);
    void setPlain(bool plain);
    void setTheme(const AppThemeData &theme);

    bool isWideLayout() const { return width() > wideLayoutAbove; }
    bool isDrawerOpen() const;
    void openDrawer();
    void closeDrawer();
    AppDrawer *drawer() const { return _drawer; }
    AppBarTitle *titleBar() const { return _title; }
    // The remote link's badge ahead of the title text; none with a title row or without the service.
    RemoteIndicator *remoteIndicator() const;
    QToolButton *menuButton() const { return _menu; }
    QString titleText() const;

    // The developer-mode switch: three taps, then a long press.
    void onTitleTapped();
    void onTitleLongPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildTitle();
    void applyLayout();
    void applyColors();
    void showAboutBox();

    GlobalController &_controller;
    AppProfile _profile;
    AppThemeData _theme;
    bool _plain = false;
    QString _titleTextValue;
    QPointer<QWidget> _titleRow;
    QPointer<RemoteIndicator> _remoteIndicator;
    QWidget *_appBar;
    QHBoxLayout *_appBarLayout;
    QToolButton *_menu;
    AppBarTitle *_title = nullptr;
    QLabel *_titleLabel = nullptr;
    QWidget *_actions;
    QWidget *_bodyHolder;
    QPointer<QWidget> _body;
    AppDrawer *_drawer;
    QWidget *_drawerBarrier;
    QVariantAnimation *_drawerSlide;
    QImage _watermark;
};

} // namespace kestrova

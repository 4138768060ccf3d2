#pragma once

#include "theme/appthemedata.h"
#include "widgets/materialicon.h"

#include <QImage>
#include <QWidget>

class QVBoxLayout;

namespace kestrova {

class GlobalController;

// The navigation drawer: editor (or documents), remote, settings, on the desktop main
// edition the prompter screen, and the about box, with the entry of the route on top marked.
class AppDrawer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int drawerWidth = 208;

    AppDrawer(GlobalController &controller, bool remoteEdition, QWidget *parent = nullptr);

    // Narrow: drawn over the screen at 0.6 opacity and closed after a choice.
    void setNarrow(bool narrow);
    void setTheme(const AppThemeData &theme);
    // What lies behind the drawer, already blurred.
    void setBackdrop(const QImage &blurred);
    // Rebuilds the entries (marking follows currentRoute).
    void refresh();

    // Closes a narrow drawer; the current route does nothing; an unknown route reports
    // "Cannot find route named: "; otherwise the route replaces the current screen.
    void navigateTo(const QString &route, bool fromDrawer = true);

    QStringList entryRoutes() const;
    // The texts of the entries, top to bottom.
    QStringList entryTexts() const;
    // The route of the entry drawn marked, empty when none is.
    QString markedRoute() const;

Q_SIGNALS:
    void closeRequested();
    void aboutRequested();
    void prompterScreenRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // An entry without a route emits `requested` instead of navigating.
    void addEntry(const QString &text, MaterialIcon::Glyph icon, const QString &route,
                  void (AppDrawer::*requested)() = nullptr);
    void addDivider();

    GlobalController &_controller;
    bool _remoteEdition;
    bool _narrow = false;
    AppThemeData _theme;
    QImage _backdrop;
    QWidget *_dragStrip;
    QVBoxLayout *_entries;
    QStringList _routes;
};

} // namespace kestrova

#pragma once

#include "profile/appprofile.h"

#include <QMainWindow>

class QStackedWidget;

namespace kestrova {

// The one application window: a stack of route pages following the navigation stack.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize initialSize{960, 720};
    static constexpr QSize minimumWindowSize{208, 0};

    explicit MainWindow(const AppProfile &profile, QWidget *parent = nullptr);

    // Size and a centred place on the screen.
    void placeOnScreen();
    QWidget *currentPage() const;

private:
    QWidget *createPage(const QString &route);
    QWidget *createPrompterPage();

    QStackedWidget *_pages;
    AppProfile _profile;
};

} // namespace kestrova

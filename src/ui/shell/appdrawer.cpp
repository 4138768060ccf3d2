/*
 * Draws the navigation drawer and turns clicks on its entries into route changes or signals.
 * refresh() throws away the whole list and builds it anew, and runs after a change of theme or
 * language or a general update of the controller, so texts, colours and the current mark are fixed
 * for as long as an entry lives. Clicks on entries with a route pass through navigateTo(), the
 * others emit the signal they were given. In the narrow layout both ask for the drawer to be
 * closed first.
 */
#include "shell/appdrawer.h"

#include "app/apppages.h"
#include "app/approutes.h"
#include "app/globalcontroller.h"
#include "app/navigationport.h"
#include "i18n/apptranslations.h"
#include "i18n/languagewatcher.h"
#include "misc/mischelper.h"
#include "profile/platformhelper.h"
#include "shell/windowgrip.h"
#include "theme/appthemecolors.h"
#include "widgets/transparentscrollarea.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <stdexcept>

namespace kestrova {

AppDrawer::AppDrawer(GlobalController &controller, bool remoteEdition, QWidget *parent)
    : QWidget(parent)
    , _controller(controller)
    , _remoteEdition(remoteEdition)
    , _theme(controller.themeData())
    , _dragStrip(new WindowGrip({}, this))
{
    setFixedWidth(drawerWidth);
    // paintEvent() draws the backdrop and the tint itself, so no style sheet background is wanted.
    setAttribute(Qt::WA_StyledBackground, false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _dragStrip->setFixedHeight(24);
    column->addWidget(_dragStrip);

    QScrollArea *scroll = transparentScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget(scroll);
    _entries = new QVBoxLayout(list);
    _entries->setContentsMargins(0, 8, 0, 8);
    _entries->setSpacing(0);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    // Needs _entries, so it can run only after the list is built.
    refresh();
    // The marking follows currentRoute and the texts the language: redraw with the controller.
    connect(&_controller, &BaseController::updated, this, [this](const QStringList &groups) {
        if (groups.isEmpty())
            refresh();
    });
    connect(LanguageWatcher::instance(), &LanguageWatcher::languageChanged, this, &AppDrawer::refresh);
}

void AppDrawer::setNarrow(bool narrow)
{
    // The flag is read at each click and each paint, so a repaint is enough and the entries can
    // stay.
    _narrow = narrow;
    update();
}

void AppDrawer::setTheme(const AppThemeData &theme)
{
    // The colours are baked into the icon and style sheet of each entry, so a new theme needs new
    // entries.
    _theme = theme;
    refresh();
}

void AppDrawer::setBackdrop(const QImage &blurred)
{
    _backdrop = blurred;
    update();
}

void AppDrawer::refresh()
{
    // Entries go later: refresh may run from inside an entry's own click.
    while (QLayoutItem *item = _entries->takeAt(0)) {
        // The stretch at the end has no widget, so for it only the layout item is deleted.
        if (QWidget *entry = item->widget()) {
            // Deletion waits for the event loop; without hiding, the old entry would stay visible
            // among the new ones until then.
            entry->hide();
            entry->deleteLater();
        }
        delete item;
    }
    // addEntry() fills this again, so the old routes would otherwise appear twice.
    _routes.clear();
    // Desktop builds have no account area: the header is empty.
    if (_remoteEdition)
        addEntry(AppTranslations::tr(QStringLiteral("document")), MaterialIcon::description, AppRoutes::editor);
    else
        addEntry(AppTranslations::tr(QStringLiteral("editor")), MaterialIcon::edit, AppRoutes::editor);
    addDivider();
    addEntry(AppTranslations::tr(QStringLiteral("remote")), MaterialIcon::cloud, AppRoutes::remote);
    addDivider();
    addEntry(AppTranslations::tr(QStringLiteral("settings")), MaterialIcon::settings, AppRoutes::settings);
    addDivider();
    // Only a desktop prompter opens on a screen of its own.
    if (!_remoteEdition && PlatformHelper::isNativeDesktop()) {
        // The empty route makes this entry emit the signal instead of navigating.
        addEntry(AppTranslations::tr(QStringLiteral("prompterScreen")), MaterialIcon::tv, QString(),
                 &AppDrawer::prompterScreenRequested);
        addDivider();
    }
    addEntry(AppTranslations::tr(QStringLiteral("about")), MaterialIcon::info, QString(), &AppDrawer::aboutRequested);
    _entries->addStretch(1);
}

// An entry has either a route to go to or a signal to emit. With an empty route the signal must be
// given, as it is called through the pointer without a test.
void AppDrawer::addEntry(const QString &text, MaterialIcon::Glyph icon, const QString &route,
                         void (AppDrawer::*requested)())
{
    // Without the first test, entries that have no route would all be marked while currentRoute is
    // empty.
    const bool marked = !route.isEmpty() && _controller.currentRoute == route;
    const QColor color = AppThemeColors::drawerEntry(_theme, marked);
    // The two spaces widen the gap after the icon; entryTexts() trims them off again.
    auto *entry = new QPushButton(MaterialIcon::icon(icon, 24, color), QStringLiteral("  ") + text);
    entry->setIconSize(QSize(24, 24));
    entry->setCursor(Qt::PointingHandCursor);
    entry->setFixedHeight(48);
    // These two properties are what markedRoute() reads back from the list.
    entry->setProperty("route", route);
    entry->setProperty("marked", marked);
    entry->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: 16px; border: none; color: %1;"
                                        " background: %2; font-size: 14px; }"
                                        "QPushButton:hover { background: rgba(255,255,255,20); }")
                             .arg(color.name(QColor::HexArgb),
                                  marked ? AppThemeColors::drawerCurrentTint().name(QColor::HexArgb) : QStringLiteral("transparent")));
    if (route.isEmpty()) {
        connect(entry, &QPushButton::clicked, this, [this, requested] {
            if (_narrow)
                Q_EMIT closeRequested();
            Q_EMIT(this->*requested)();
        });
    } else {
        connect(entry, &QPushButton::clicked, this, [this, route] { navigateTo(route); });
        _routes << route;
    }
    _entries->addWidget(entry);
}

void AppDrawer::addDivider()
{
    // Made without a parent; adding it to the layout hands it to the list widget.
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: rgba(255,255,255,40);"));
    _entries->addWidget(line);
}

QStringList AppDrawer::entryRoutes() const
{
    return _routes;
}

QString AppDrawer::markedRoute() const
{
    for (int i = 0; i < _entries->count(); ++i) {
        const QWidget *entry = _entries->itemAt(i)->widget();
        // Dividers lack the property, and an unset one reads as false, so they are passed over
        // like the stretch, which has no widget.
        if (entry && entry->property("marked").toBool())
            return entry->property("route").toString();
    }
    return {};
}

QStringList AppDrawer::entryTexts() const
{
    QStringList texts;
    for (int i = 0; i < _entries->count(); ++i) {
        // The cast gives null for dividers and for the stretch, which leaves just the entries, in
        // the order shown.
        if (const auto *entry = qobject_cast<const QPushButton *>(_entries->itemAt(i)->widget()))
            texts << entry->text().trimmed();
    }
    return texts;
}

void AppDrawer::navigateTo(const QString &route, bool fromDrawer)
{
    // Comes before the other checks, so that choosing the page already shown still closes a narrow
    // drawer.
    if (fromDrawer && _narrow)
        Q_EMIT closeRequested();
    if (_controller.currentRoute == route)
        return;
    // An unknown route is reported here and never reaches the navigation port.
    if (!AppPages::find(route)) {
        MiscHelper::showSnackbar(QStringLiteral("Cannot find route named: ") + route, MiscHelperSnackbarTypes::error);
        return;
    }
    try {
        NavigationPort::instance().offNamed(route);
    } catch (const std::exception &error) {
        // Navigation can fail before the logger is set up, so it is asked first. The snackbar
        // appears either way.
        if (GlobalController::isLoggerReady())
            GlobalController::appLogger().e(QStringLiteral("Navigation failed: ") + QString::fromUtf8(error.what()));
        MiscHelper::showSnackbar(QString::fromUtf8(error.what()), MiscHelperSnackbarTypes::error);
    }
}

void AppDrawer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window is moved by this strip only when it has no system frame.
    _dragStrip->setVisible(window()->windowFlags().testFlag(Qt::FramelessWindowHint));
}

void AppDrawer::paintEvent(QPaintEvent *)
{
    // The order matters: the backdrop is stretched over the drawer first and the theme colour laid
    // on top. In the narrow layout that colour has an alpha of 0.6, so 40 percent of the backdrop
    // shows through. With no backdrop set, only the colour is painted.
    QPainter painter(this);
    if (!_backdrop.isNull())
        painter.drawImage(rect(), _backdrop);
    QColor background = AppThemeColors::drawerBackground(_theme);
    if (_narrow)
        background.setAlphaF(0.6);
    painter.fillRect(rect(), background);
}

} // namespace kestrova

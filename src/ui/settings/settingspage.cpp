/*
 * Builds the settings screen as one themed card in a scroll area, with the general rows above the
 * application level's properties form. Controls hand each change to the settings controller and do
 * not update the page themselves. An update of the global controller calls rebuild(), which
 * creates a new card from the current settings and swaps it in. Widgets inside the card therefore
 * live only until the next rebuild, while the scroll area and the side margin persist across them.
 */
#include "settings/settingspage.h"

#include "app/asynchelper.h"
#include "app/globalcontroller.h"
#include "i18n/apptranslations.h"
#include "settings/actionassignmentcontent.h"
#include "settings/microphonefield.h"
#include "settings/settingscontent.h"
#include "settings/settingsicons.h"
#include "settingsscreen/settingscontroller.h"
#include "theme/appthemecolors.h"
#include "theme/appthemes.h"
#include "widgets/materialicon.h"
#include "widgets/themecard.h"
#include "widgets/transparentscrollarea.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// Paints a filled circle as a menu icon. The pixmap starts with undefined content, so it is
// cleared first. The circle spans 1 to 15 of the 16 pixels, which leaves room for its smoothed
// edge.
QIcon dot(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(1, 1, 14, 14));
    return QIcon(pixmap);
}

// A label on the left, its control on the right.
QWidget *generalRow(const QString &labelKey, QWidget *control, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(AppTranslations::tr(labelKey), row);
    label->setWordWrap(true);
    line->addWidget(label, 1);
    // The row takes over the control, so callers may pass one without a parent or with another
    // parent.
    control->setParent(row);
    // The label is a separate widget, so its text is also given to the control for screen readers.
    control->setAccessibleName(AppTranslations::tr(labelKey));
    line->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

QLabel *sectionHeader(const QString &key, QWidget *parent)
{
    auto *header = new QLabel(AppTranslations::tr(key).toUpper(), parent);
    QFont small = header->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    small.setBold(true);
    header->setFont(small);
    return header;
}

} // namespace

SettingsPage::SettingsPage(SettingsController &controller, GlobalController &global, const AppProfile &profile,
                           QWidget *parent)
    : AppScaffold(global, profile, parent),
      _controller(controller),
      _global(global),
      _list(transparentScrollArea(nullptr))
{
    setTitle(AppTranslations::tr(QStringLiteral("settings")));
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBody(_list);
    // Must be set before rebuild(), which uses it for the card's margins. It also gives
    // resizeEvent() a value to compare with.
    _margin = sideMargin();
    rebuild();
    global.watch(this, [this] { rebuild(); });
}

int SettingsPage::sideMargin() const
{
    return isWideLayout() ? wideMargin : narrowMargin;
}

void SettingsPage::resizeEvent(QResizeEvent *event)
{
    AppScaffold::resizeEvent(event);
    // Only a change between the wide and narrow margin matters here. The layout is adjusted in
    // place, so resizing does not recreate the controls; the properties form checks the window
    // width for itself.
    if (sideMargin() != _margin) {
        _margin = sideMargin();
        if (QWidget *body = _list->widget())
            body->layout()->setContentsMargins(_margin, 16, _margin, 24);
    }
}

void SettingsPage::rebuild()
{
    // Read before the old card is taken out, and applied to the new one at the end, so that a
    // redraw does not deliberately start at the top.
    const int scrolled = _list->verticalScrollBar()->value();
    const AppThemeData &theme = _global.themeData();
    auto *body = new ThemeCard(theme);
    QPalette colors = body->palette();
    colors.setColor(QPalette::WindowText, AppThemes::getPrimaryTextColor(theme));
    body->setPalette(colors);
    // Under the scroll area's style sheet the palette does not reach the labels (they showed the
    // window's dark text on the card); a rule does.
    body->setStyleSheet(QStringLiteral("QLabel, QPushButton[flat=\"true\"] { color: %1; }")
                            .arg(AppThemes::getPrimaryTextColor(theme).name()));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(_margin, 16, _margin, 24);
    column->setSpacing(8);
    column->addWidget(buildGeneral(body));

    // The form's section headers and rows sit on the card, so they get the same text colour as the
    // general rows.
    SettingsContent::Style style;
    style.usePrimaryTextColor = true;
    style.primaryTextColor = AppThemes::getPrimaryTextColor(theme);
    const ProfileModes edition = GlobalController::appProfile().profileMode;
    // The form gets the application level's properties by shared pointer and reports an edit by
    // its key alone. The controller takes it from there.
    _content = new SettingsContent(_global.appSettings.properties,
                                   SettingsController::formOptions(edition, _global.appSettings),
                                   [this](const QString &key) { _controller.propertyChanged(key); }, style, body);
    column->addWidget(_content);
    column->addStretch(1);
    // A change made in a control can lead here while that control is still handling its signal.
    // Calling setWidget() directly would delete the old card at once; taking it out first allows
    // the deletion to wait for the event loop.
    if (QWidget *old = _list->takeWidget())
        old->deleteLater();
    _list->setWidget(body);
    _list->verticalScrollBar()->setValue(scrolled);
}

QWidget *SettingsPage::buildGeneral(QWidget *parent)
{
    auto *general = new QWidget(parent);
    auto *column = new QVBoxLayout(general);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(sectionHeader(QStringLiteral("dialogSettingsContentHeaderGeneral"), general));
    auto *divider = new QFrame(general);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: rgba(128, 128, 128, 120);"));
    column->addWidget(divider);

    column->addWidget(generalRow(QStringLiteral("themeColor"), themeColorButton(general), general));
    column->addWidget(generalRow(QStringLiteral("themeMode"), themeModeButton(general), general));

    // Created without a parent; generalRow() adopts it below. The member is a guarded pointer, so
    // it turns null when the card holding the button is deleted.
    _actionAssignment = new QPushButton(AppTranslations::tr(QStringLiteral("actionAssignmentConfigureButton")));
    // The click handler cannot wait for the sheet, so the coroutine is detached and the handler
    // returns while the sheet is open.
    connect(_actionAssignment, &QPushButton::clicked, this,
            [this] { AsyncHelper::detach(ActionAssignmentContent::show(_global)); });
    column->addWidget(generalRow(QStringLiteral("actionAssignment"), _actionAssignment, general));

    const ProfileModes edition = GlobalController::appProfile().profileMode;
    for (const SettingsController::SwitchRow &row : SettingsController::switchRows(edition)) {
        auto *toggle = new QCheckBox;
        // The value is set before the signal is connected, so showing the stored state does not
        // count as a change by the user.
        toggle->setChecked(_controller.switchValue(row.field));
        // The handler outlives the loop, so it captures a copy of the field and not the row
        // reference.
        const SettingsController::Switch field = row.field;
        connect(toggle, &QCheckBox::toggled, this, [this, field](bool on) { _controller.setSwitch(field, on); });
        column->addWidget(generalRow(row.labelKey, toggle, general));
    }
    // The buttons with menus are built anew with each card, so their icons, labels and check marks
    // show the settings of the last rebuild.
    column->addWidget(generalRow(QStringLiteral("fullScreenMode"), fullScreenModeButton(general), general));
    column->addWidget(generalRow(QStringLiteral("microphone"), new MicrophoneField(_global), general));
    return general;
}

QToolButton *SettingsPage::themeColorButton(QWidget *parent)
{
    const AppThemeData &theme = _global.themeData();
    auto *button = new QToolButton(parent);
    button->setIcon(MaterialIcon::icon(SettingsIcons::palette, 24, AppThemeColors::themeColorIcon(theme)));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    // The button has no action of its own: a plain press opens the menu.
    button->setPopupMode(QToolButton::InstantPopup);
    // setMenu() does not take ownership, so the menu is made a child of the button and is deleted
    // with it.
    auto *menu = new QMenu(button);
    for (const AppThemeName name : allAppThemeNames) {
        const QColor color = AppThemes::getBaseColor(name, AppThemeColorType::normal);
        QAction *item = menu->addAction(dot(color), AppTranslations::tr(appThemeNameText(name)));
        item->setCheckable(true);
        // The mark comes from comparing each name with the current theme while the menu is built.
        item->setChecked(name == theme.themeName);
        connect(item, &QAction::triggered, this, [this, name] { _controller.setThemeName(name); });
    }
    button->setMenu(menu);
    return button;
}

QToolButton *SettingsPage::themeModeButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    // The bulb's colour is derived from the current theme, so it is looked up again on every
    // rebuild.
    const QColor bulb = AppThemeColors::themeModeIcon(_global.themeData());
    button->setIcon(MaterialIcon::icon(SettingsIcons::lightbulb, 24, bulb));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        QAction *item = menu->addAction(AppTranslations::tr(themeModeText(mode)));
        item->setCheckable(true);
        // The mode is compared with the stored setting, whereas the colour menu compares with the
        // theme data in use.
        item->setChecked(mode == _global.appSettings.themeMode);
        connect(item, &QAction::triggered, this, [this, mode] { _controller.setThemeMode(mode); });
    }
    button->setMenu(menu);
    return button;
}

QPushButton *SettingsPage::fullScreenModeButton(QWidget *parent)
{
    // The button's text names the current mode, so the menu entries carry no check marks.
    auto *button = new QPushButton(SettingsController::fullScreenModeLabel(_global.appSettings.fullScreenMode), parent);
    // Being flat also makes the card's style rule for flat buttons apply, which gives the text the
    // theme's primary colour.
    button->setFlat(true);
    auto *menu = new QMenu(button);
    for (const auto &[mode, label] : SettingsController::fullScreenModeChoices()) {
        QAction *item = menu->addAction(label);
        // Copied into a plain variable because lambdas could not capture structured bindings
        // before C++20, and the handler runs long after the loop.
        const FullScreenMode chosen = mode;
        connect(item, &QAction::triggered, this, [this, chosen] { _controller.setFullScreenMode(chosen); });
    }
    button->setMenu(menu);
    return button;
}

} // namespace kestrova

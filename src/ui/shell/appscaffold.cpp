/*
 * Lays out a screen as a bar on top, a body beneath and a drawer at the left, and paints the
 * background behind them. Two things choose the layout: the plain flag and whether the width
 * exceeds the wide limit. In a narrow layout the barrier's visibility doubles as the record that
 * the drawer is open, so barrier and drawer are shown and hidden together. applyLayout derives the
 * geometry from this state after a resize or a change of the plain flag. The title is replaced as
 * a whole by rebuildTitle, which ends in applyColors so that the new widgets take the theme.
 */
#include "shell/appscaffold.h"

#include "app/asynchelper.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "dialogs/blurhelper.h"
#include "dialogs/dialogoverlay.h"
#include "misc/mischelper.h"
#include "remote/remoteindicator.h"
#include "remote/remotemanagerservice.h"
#include "settings/prompterscreendialog.h"
#include "shell/aboutbox.h"
#include "shell/appbartitle.h"
#include "shell/appdrawer.h"
#include "theme/appthemes.h"
#include "widgets/materialicon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVariantAnimation>

#include <stdexcept>

namespace kestrova {

namespace {

constexpr int appBarHeight = 56;
constexpr int watermarkSize = 256;
constexpr int drawerSlideMs = 250;

// Dims the screen behind an open narrow drawer; a tap closes the drawer.
class DrawerBarrier : public QWidget
{
public:
    explicit DrawerBarrier(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , _onTap(std::move(onTap))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), DialogOverlay::barrierColor()); }
    void mousePressEvent(QMouseEvent *event) override
    {
        // An accepted press is not passed on to the scaffold underneath.
        event->accept();
        _onTap();
    }

private:
    std::function<void()> _onTap;
};

// The logo watermark, decoded and scaled once: every scaffold of the process shows the same.
QImage watermarkImage(const QString &logoName)
{
    // The name given in the first call decides the picture; later names are ignored. A failed load
    // is kept as a null image too and is not tried again.
    static const QImage watermark = [&logoName] {
        try {
            return MiscHelper::getAssetImage(logoName).scaled(watermarkSize, watermarkSize, Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation);
        } catch (const std::exception &) {
            // Without its artwork the screen simply has no watermark.
            return QImage();
        }
    }();
    return watermark;
}

} // namespace

// Members are built in the order the header declares them, so the bar must stay declared before
// its layout, the menu button and the actions holder, which take it as an argument.
AppScaffold::AppScaffold(GlobalController &controller, const AppProfile &profile, QWidget *parent)
    : QWidget(parent)
    , _controller(controller)
    , _profile(profile)
    , _theme(controller.themeData())
    , _appBar(new QWidget(this))
    , _appBarLayout(new QHBoxLayout(_appBar))
    , _menu(new QToolButton(_appBar))
    , _actions(new QWidget(_appBar))
    , _bodyHolder(new QWidget(this))
    , _drawer(new AppDrawer(controller, profile.profileMode == ProfileModes::remote, this))
    , _drawerBarrier(new DrawerBarrier([this] { closeDrawer(); }, this))
    , _drawerSlide(new QVariantAnimation(this))
    , _watermark(watermarkImage(profile.logoBwName))
{
    // A rebuilt scaffold starts counting developer-mode taps afresh.
    _controller.developerModeTapCount = 0;

    // Without this the bar would not fill itself with the Window colour that applyColors puts in
    // its palette.
    _appBar->setAutoFillBackground(true);
    _appBarLayout->setContentsMargins(4, 0, 0, 0);
    _appBarLayout->setSpacing(4);
    _menu->setAutoRaise(true);
    _menu->setFixedSize(48, 48);
    _menu->setIconSize(QSize(24, 24));
    _menu->setCursor(Qt::PointingHandCursor);
    connect(_menu, &QToolButton::clicked, this, &AppScaffold::openDrawer);
    auto *actions = new QHBoxLayout(_actions);
    actions->setContentsMargins(0, 0, 4, 0);
    actions->setSpacing(0);
    // Menu and actions must be in the layout before the first rebuildTitle, which inserts the
    // title between them at index 1.
    _appBarLayout->addWidget(_menu);
    _appBarLayout->addWidget(_actions);

    auto *bodyLayout = new QHBoxLayout(_bodyHolder);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    _drawerBarrier->hide();
    _drawerSlide->setDuration(drawerSlideMs);
    _drawerSlide->setEasingCurve(QEasingCurve::OutCubic);
    connect(_drawerSlide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &x) { _drawer->move(x.toInt(), 0); });
    connect(_drawer, &AppDrawer::closeRequested, this, &AppScaffold::closeDrawer);
    connect(_drawer, &AppDrawer::aboutRequested, this, &AppScaffold::showAboutBox);
    connect(_drawer, &AppDrawer::prompterScreenRequested, this,
            [this] { AsyncHelper::detach(PrompterScreenDialog::show(_controller)); });
    connect(&_controller, &GlobalController::themeChanged, this, &AppScaffold::setTheme);

    rebuildTitle();
    applyColors();
    applyLayout();
}

// The text is stored even while a title row is shown, and appears at the first rebuild without a
// row.
void AppScaffold::setTitle(const QString &title)
{
    _titleTextValue = title;
    rebuildTitle();
}

void AppScaffold::setTitleRow(QWidget *row)
{
    _titleRow = row;
    rebuildTitle();
}

// The old action widgets are deleted before the new ones are added, so a widget from the earlier
// list must not be passed in again. Adding to the layout makes the new ones children of the
// actions holder.
void AppScaffold::setActions(const QList<QWidget *> &actions)
{
    QLayout *layout = _actions->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (QWidget *action : actions)
        layout->addWidget(action);
}

// Deletes the old body, which also takes it out of the layout, so the current body must not be
// passed again. If it was already destroyed elsewhere, the guarded pointer is null and the delete
// does nothing.
void AppScaffold::setBody(QWidget *body)
{
    delete _body;
    _body = body;
    _bodyHolder->layout()->addWidget(body);
}

void AppScaffold::setPlain(bool plain)
{
    _plain = plain;
    applyLayout();
    update();
}

void AppScaffold::setTheme(const AppThemeData &theme)
{
    _theme = theme;
    _drawer->setTheme(theme);
    applyColors();
    update();
}

QString AppScaffold::titleText() const
{
    return _titleLabel ? _titleLabel->text() : QString();
}

RemoteIndicator *AppScaffold::remoteIndicator() const
{
    return _remoteIndicator;
}

void AppScaffold::rebuildTitle()
{
    if (_title) {
        // The row belongs to the screen; keep it alive.
        if (_titleRow)
            _titleRow->setParent(this);
        // Later: the rebuild may run from inside the old title's own tap or long press.
        _appBarLayout->removeWidget(_title);
        // The old title lives on until the event loop deletes it, so until then it must be neither
        // seen nor able to signal this scaffold.
        _title->hide();
        _title->disconnect(this);
        _title->deleteLater();
        // The old label and badge also still exist at this point. Both pointers are cleared by
        // hand, because with a title row nothing below sets them again, and applyColors and
        // titleText take null to mean there is none.
        _titleLabel = nullptr;
        _remoteIndicator = nullptr;
    }
    QWidget *row = _titleRow;
    Qt::Alignment alignment = Qt::AlignLeft;
    if (!row) {
        row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The badge and the text are centred together; the badge carries its own gap.
        layout->addStretch(1);
        ControllerRegistry &registry = ControllerRegistry::instance();
        // Looked up at each rebuild, so a service registered later gets its badge only when the
        // title is next rebuilt.
        if (registry.isRegistered<RemoteManagerService>()) {
            _remoteIndicator = new RemoteIndicator(registry.find<RemoteManagerService>(),
                                                   AppThemes::getPrimaryTextColor(_theme), row);
            layout->addWidget(_remoteIndicator);
        }
        _titleLabel = new QLabel(_profile.appTitle + QStringLiteral(" - ") + _titleTextValue, row);
        QFont font = _titleLabel->font();
        font.setPixelSize(20);
        font.setWeight(QFont::Medium);
        _titleLabel->setFont(font);
        // An explicit minimum overrides the label's own, which is the width of its text, so a long
        // title can be squeezed instead of forcing the bar wider.
        _titleLabel->setMinimumWidth(40);
        _titleLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        _titleLabel->setAlignment(Qt::AlignCenter);
        // Markup characters in a title are shown as typed.
        _titleLabel->setTextFormat(Qt::PlainText);
        layout->addWidget(_titleLabel);
        layout->addStretch(1);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        alignment = Qt::AlignHCenter;
    }
    _title = new AppBarTitle(row, alignment, _appBar);
    // Index 1 lies between the menu button and the actions; the stretch of 1 gives the title the
    // spare width.
    _appBarLayout->insertWidget(1, _title, 1);
    connect(_title, &AppBarTitle::tapped, this, &AppScaffold::onTitleTapped);
    connect(_title, &AppBarTitle::longPressed, this, &AppScaffold::onTitleLongPressed);
    applyColors();
}

// The count runs 1, 2, 3 and falls back to 0 on the fourth tap, so one tap too many disarms the
// switch and three more are needed to arm it again.
void AppScaffold::onTitleTapped()
{
    const int next = _controller.developerModeTapCount + 1;
    _controller.developerModeTapCount = next > 3 ? 0 : next;
}

void AppScaffold::onTitleLongPressed()
{
    if (_controller.developerModeTapCount != 3)
        return;
    // Clearing the count with the toggle means that the next long press does nothing until three
    // new taps have been made.
    _controller.developerMode = !_controller.developerMode;
    _controller.developerModeTapCount = 0;
    MiscHelper::showSnackbar(QStringLiteral("DeveloperMode: ") +
                             (_controller.developerMode ? QStringLiteral("true") : QStringLiteral("false")));
    _controller.update();
}

// Label, title and badge are tested for null because they depend on how the title was last built.
void AppScaffold::applyColors()
{
    const QColor text = AppThemes::getPrimaryTextColor(_theme);
    QPalette bar = _appBar->palette();
    bar.setColor(QPalette::Window, _theme.isDark() ? QColor(0xFF212121) : _theme.secondary);
    bar.setColor(QPalette::WindowText, text);
    bar.setColor(QPalette::ButtonText, text);
    _appBar->setPalette(bar);
    _menu->setIcon(MaterialIcon::icon(MaterialIcon::menu, 24, text));
    if (_titleLabel) {
        QPalette label = _titleLabel->palette();
        label.setColor(QPalette::WindowText, text);
        _titleLabel->setPalette(label);
    }
    if (_title)
        _title->setIconColor(text);
    if (_remoteIndicator)
        _remoteIndicator->setIconColor(text);
}

// A wide layout counts as open, since the drawer is fixed there. Otherwise the barrier decides,
// and isVisible() is also false while the scaffold itself is not on screen.
bool AppScaffold::isDrawerOpen() const
{
    return !_plain && (isWideLayout() || _drawerBarrier->isVisible());
}

void AppScaffold::openDrawer()
{
    if (_plain || isWideLayout())
        return;
    // Frost what the drawer will cover before it slides in.
    _drawer->setBackdrop(BlurHelper::frostedGrab(this, QRect(0, 0, AppDrawer::drawerWidth, height())));
    _drawer->setNarrow(true);
    _drawerBarrier->setGeometry(rect());
    // Barrier first, drawer second: the drawer has to end up above the barrier, or it would be
    // dimmed and its clicks would close it.
    _drawerBarrier->show();
    _drawerBarrier->raise();
    _drawer->show();
    _drawer->raise();
    _drawerSlide->stop();
    // Starts from where the drawer is, but no further left than its own width: at x = -80 it
    // slides from -80 to 0, at x = -300 from -208. A second call during the slide therefore does
    // not jump back.
    _drawerSlide->setStartValue(_drawer->x() > -AppDrawer::drawerWidth ? _drawer->x() : -AppDrawer::drawerWidth);
    _drawerSlide->setEndValue(0);
    _drawerSlide->start();
}

// Closes at once, without sliding out. The animation is stopped before the drawer is parked, or a
// later step would move it back in.
void AppScaffold::closeDrawer()
{
    if (isWideLayout())
        return;
    _drawerBarrier->hide();
    _drawerSlide->stop();
    _drawer->hide();
    _drawer->move(-AppDrawer::drawerWidth, 0);
}

// The drawer takes room from bar and body only when it is fixed: at width 1000 both start at 208
// and are 792 wide, while at exactly 800 the layout is still narrow and both start at 0.
void AppScaffold::applyLayout()
{
    const bool wide = isWideLayout();
    const int left = !_plain && wide ? AppDrawer::drawerWidth : 0;
    _menu->setVisible(!_plain && !wide);
    _drawer->setNarrow(!wide);
    // The frosted picture was grabbed for the earlier size and state, so it is dropped here;
    // openDrawer makes a new one.
    _drawer->setBackdrop(QImage());
    _drawer->setFixedHeight(height());
    if (_plain) {
        _drawer->hide();
        _drawerBarrier->hide();
    } else if (wide) {
        _drawerBarrier->hide();
        _drawer->move(0, 0);
        _drawer->show();
    } else if (!_drawerBarrier->isVisible()) {
        _drawer->hide();
        _drawer->move(-AppDrawer::drawerWidth, 0);
    } else {
        // The drawer is open over a narrow screen and stays so; only the barrier must follow the
        // new size, as the drawer's height is already set above.
        _drawerBarrier->setGeometry(rect());
    }
    _appBar->setGeometry(left, 0, width() - left, appBarHeight);
    _bodyHolder->setGeometry(left, appBarHeight, width() - left, height() - appBarHeight);
}

void AppScaffold::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

void AppScaffold::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect body = _bodyHolder->geometry();
    if (_theme.isDark()) {
        painter.fillRect(rect(), _theme.palette.color(QPalette::Window));
    } else {
        painter.fillRect(body, AppThemes::backgroundGradient(_theme, body.top(), body.bottom()));
    }
    if (_plain || _watermark.isNull())
        return;
    // The watermark sticks out 32 beyond the right edge and 48 beyond the bottom.
    painter.setOpacity(0.1);
    // QRect's right() and bottom() are one less than the true edge, hence the + 1. With right() at
    // 999 the picture starts at 1000 - 256 + 32 = 776 and ends at 1032, where the widget clips it.
    painter.drawImage(QRect(body.right() + 1 - watermarkSize + 32, body.bottom() + 1 - watermarkSize + 48,
                            watermarkSize, watermarkSize),
                      _watermark);
}

void AppScaffold::showAboutBox()
{
    AsyncHelper::detach(AboutBox::show(_profile, _controller.packageInfo));
}

} // namespace kestrova

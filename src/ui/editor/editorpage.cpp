/*
 * Shows the editor screen by rebuilding its widgets from the controllers' current state instead of
 * patching them. Change notifications, and resizes that cross the wide-layout limit, lead to
 * rebuild(), which picks a title row, actions and a body and then queues a focus pass. The script
 * pages are the exception: they are carried from one body to the next while the script tab
 * controller stays the same. Clicks travel the other way, through act() or a menu closure, into an
 * asynchronous operation on the controller. The controller is checked before use in deferred code,
 * because it may be gone by then.
 */
#include "editor/editorpage.h"

#include "app/asynchelper.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "dialogs/dialogoverlay.h"
#include "editor/documenttitle.h"
#include "editor/editorcontroller.h"
#include "editor/editordevelopermenu.h"
#include "editor/editordocument.h"
#include "editor/editormenu.h"
#include "editor/editorscriptcontent.h"
#include "editor/propertiessheet.h"
#include "editor/scripttabbar.h"
#include "editor/scripttextedit.h"
#include "i18n/apptranslations.h"
#include "remote/remotemanagerservice.h"
#include "shell/appscaffold.h"
#include "theme/appthemes.h"
#include "widgets/materialicon.h"
#include "widgets/transparentscrollarea.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrova {

namespace {

constexpr int largeIconSize = 128;
constexpr int bodyMargin = 8;
// Also the fixed size iconButton() gives its buttons, so the wide script bar uses it as well.
constexpr int narrowActionSize = 36;

} // namespace

// Connects the sources of change first and then builds once, so the page has content before the
// first notification arrives.
EditorPage::EditorPage(EditorController &controller, GlobalController &global, const AppProfile &profile,
                       QWidget *parent)
    : QWidget(parent),
      _controller(&controller),
      _global(global),
      _profile(profile),
      _scaffold(new AppScaffold(global, profile, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_scaffold);
    controller.watch(this, [this] { rebuild(); });
    // Developer mode and the theme live in the global controller.
    global.watch(this, [this] { rebuild(); });
    connect(&global, &GlobalController::themeChanged, this, &EditorPage::rebuild);
    // Some actions show whether this device is connected to a host.
    if (ControllerRegistry::instance().isRegistered<RemoteManagerService>())
        connect(&ControllerRegistry::instance().find<RemoteManagerService>(),
                &RemoteManagerService::clientConnectedChanged, this, &EditorPage::rebuild);
    rebuild();
}

// The content survives a rebuild as long as the tab controller is the same; it is deleted when the
// page shows the start, remote or no-scripts body.
EditorScriptContent *EditorPage::scriptContent() const
{
    return _scriptContent;
}

// Each script bar that has scripts and a tab controller gets a new tab bar, so don't keep this
// pointer across a rebuild.
ScriptTabBar *EditorPage::scriptTabBar() const
{
    return _tabBar;
}

// Null after a rebuild without an open document or in the remote edition. Otherwise it is in the
// scaffold's title row (narrow) or in the body's document bar (wide), and each rebuild makes a new
// one.
DocumentTitle *EditorPage::documentTitle() const
{
    return _title;
}

// Set as a side effect of buildActions(), so it is null in the same cases as documentTitle().
QToolButton *EditorPage::documentMenuButton() const
{
    return _documentMenuButton;
}

void EditorPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // _wide holds the form chosen by the last rebuild. Only crossing the limit rebuilds, so an
    // ordinary resize keeps the widgets. The comparison is strict: a width equal to
    // wideLayoutAbove is still narrow.
    if ((width() > AppScaffold::wideLayoutAbove) != _wide)
        rebuild();
}

void EditorPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A focus pass that ran while the page was hidden returned without doing anything, so showing
    // the page asks for another.
    scheduleFocus();
}

void EditorPage::scheduleFocus()
{
    // After the event that redrew: the pressed control and the old body are gone by then.
    QTimer::singleShot(0, this, &EditorPage::restoreFocus);
}

// Gives the keyboard to the current script's editor, or to the start body's create button, unless
// something else has a better claim to it. It reads the state afresh each time, so several queued
// passes do no harm.
void EditorPage::restoreFocus()
{
    if (!isVisible() || !_controller)
        return;
    // The search covers the whole window, because an overlay need not be a child of this page.
    // Each pass under an open dialog reaches the connect again, and the unique connection keeps
    // that to one focus pass per finished signal.
    for (DialogOverlay *overlay : window()->findChildren<DialogOverlay *>()) {
        if (overlay->isVisible() && !overlay->isFinished()) {
            // The dialog keeps the keyboard; the script gets it back when the dialog closes.
            connect(overlay, &DialogOverlay::finished, this, &EditorPage::scheduleFocus, Qt::UniqueConnection);
            return;
        }
    }
    QWidget *focused = QApplication::focusWidget();
    const bool field = qobject_cast<QLineEdit *>(focused) || qobject_cast<QTextEdit *>(focused)
                       || qobject_cast<QAbstractSpinBox *>(focused) || qobject_cast<QComboBox *>(focused);
    // A script editor does not count as typing elsewhere, so focus can move from another script's
    // editor to the current one. With the cursor in a QLineEdit, field and typingElsewhere are
    // both true and the focus stays put. With no focused widget both are false.
    const bool typingElsewhere = field && !qobject_cast<ScriptTextEdit *>(focused);
    // A control focused in another window keeps the keyboard as well, even when it is not a text
    // field.
    if (typingElsewhere || (focused && focused->window() != window()))
        return;
    // With a current script page the function ends here even if its editor is hidden; the create
    // button is a target only when there is no such page.
    if (EditorDocument *page = _scriptContent ? _scriptContent->currentDocument() : nullptr) {
        if (page->editor()->isVisible())
            page->editor()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A control inside the page that already has focus, such as a button reached by Tab, is left
    // alone. The remote and no-scripts bodies have no push button named editorCreate, so nothing
    // is focused there.
    if (!focused || !isAncestorOf(focused)) {
        if (auto *first = findChild<QPushButton *>(QStringLiteral("editorCreate")))
            first->setFocus(Qt::OtherFocusReason);
    }
}

// Runs a click's operation from the event loop instead of inside the click handler, because the
// operation can lead to a rebuild that replaces the clicked button. The std::function is destroyed
// once the timer callback returns, so an operation must not be a coroutine lambda that reads its
// captures after suspending. The lambdas here only return the controller's task.
void EditorPage::act(std::function<QCoro::Task<>(EditorController &)> operation)
{
    QTimer::singleShot(0, this, [this, operation = std::move(operation)] {
        if (_controller)
            AsyncHelper::detach(operation(*_controller));
    });
}

void EditorPage::rebuild()
{
    // The global controller and the connection service can still trigger a rebuild after the
    // editor controller is gone.
    if (!_controller)
        return;
    // Recorded before anything is built, since buildBody() and buildScriptBar() read it to choose
    // their form.
    _wide = width() > AppScaffold::wideLayoutAbove;
    const bool remote = _profile.profileMode == ProfileModes::remote;
    const bool document = _controller->activeDocument() != nullptr;
    // Both widgets are about to be replaced. They are cleared first so that the branches that
    // create neither leave null, not a pointer to the old one.
    _documentMenuButton = nullptr;
    _title = nullptr;
    // Only the narrow form of an open document puts its title and actions in the scaffold. In the
    // wide form the scaffold shows a plain title, and buildDocumentBar() places the document's
    // title and actions in the body.
    if (!_wide && document && !remote) {
        _title = new DocumentTitle(*_controller, _global.themeData());
        _scaffold->setTitleRow(_title);
        _scaffold->setActions(buildActions(false));
    } else {
        _scaffold->setTitleRow(nullptr);
        _scaffold->setTitle(AppTranslations::tr(remote ? "document" : "editor"));
        _scaffold->setActions({});
    }
    _scaffold->setBody(buildBody());
    scheduleFocus();
}

// Returns a widget without a parent for the scaffold. Each branch that shows no script pages
// deletes the kept ones; deleting null does nothing.
QWidget *EditorPage::buildBody()
{
    UniversalDocument *document = _controller->activeDocument();
    // The remote edition never shows an editor, whatever document was sent.
    if (_profile.profileMode == ProfileModes::remote) {
        delete _scriptContent;
        return buildRemoteBody();
    }
    if (!document) {
        delete _scriptContent;
        return buildStartBody();
    }
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(bodyMargin, 0, bodyMargin, bodyMargin);
    column->setSpacing(0);
    if (_wide) {
        column->addSpacing(8);
        column->addWidget(buildDocumentBar());
        column->addSpacing(16);
    }
    // Added before the script count is checked, so a document without scripts still offers the add
    // command.
    column->addWidget(buildScriptBar());
    if (document->scriptCount() == 0) {
        delete _scriptContent;
        column->addWidget(buildNoScriptsBody(), 1);
        return body;
    }
    // The pages live as long as the tab controller: a new one means new pages.
    if (!_scriptContent || _scriptContent->tabController() != _controller->scriptTabController()) {
        delete _scriptContent;
        _scriptContent = new EditorScriptContent(*_controller);
    }
    // Adding the kept pages to this layout makes them children of the new body. This has to happen
    // before rebuild() calls setBody(), so they no longer belong to the old body when it is
    // replaced.
    column->addWidget(_scriptContent, 1);
    return body;
}

QWidget *EditorPage::buildDocumentBar()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    _title = new DocumentTitle(*_controller, _global.themeData(), bar);
    row->addWidget(_title, 1);
    // The actions are created without a parent; adding them to the row makes them children of the
    // bar.
    for (QWidget *action : buildActions(true))
        row->addWidget(action);
    return bar;
}

// Returns the document's buttons in display order, without parents, for the caller to place. Both
// forms use the same object names for close, save and the menu button, so a lookup by name works
// in either.
QList<QWidget *> EditorPage::buildActions(bool wide)
{
    const AppThemeData &theme = _global.themeData();
    QList<QWidget *> actions;
    auto close = [](EditorController &controller) { return controller.closeDocument(); };
    auto save = [](EditorController &controller) { return controller.saveDocument(); };
    if (wide) {
        auto *propertiesButton =
            raisedButton(MaterialIcon::list, {}, AppTranslations::tr("editorDocumentPropertiesTooltip"), nullptr);
        propertiesButton->setObjectName(QStringLiteral("documentProperties"));
        connect(propertiesButton, &QPushButton::clicked, this, [this] { act(&PropertiesSheet::showDocumentProperties); });
        auto *closeButton = raisedButton(MaterialIcon::close, AppTranslations::tr("editorClose"),
                                         AppTranslations::tr("editorCloseTooltip"), nullptr);
        auto *saveButton = raisedButton(MaterialIcon::check, AppTranslations::tr("editorSave"),
                                        AppTranslations::tr("editorSaveTooltip"), nullptr);
        closeButton->setObjectName(QStringLiteral("close"));
        saveButton->setObjectName(QStringLiteral("save"));
        connect(closeButton, &QPushButton::clicked, this, [this, close] { act(close); });
        connect(saveButton, &QPushButton::clicked, this, [this, save] { act(save); });
        auto *menu = new QToolButton;
        // A click on the menu button does not take the keyboard from the script, while Tab can
        // still reach it.
        menu->setFocusPolicy(Qt::TabFocus);
        menu->setIcon(MaterialIcon::icon(MaterialIcon::moreHoriz, 24, AppThemes::getPrimaryTextColor(theme)));
        menu->setIconSize(QSize(24, 24));
        menu->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 4px; padding: 4px; }"
                                           "QToolButton::menu-indicator { image: none; width: 0px; }")
                                .arg(theme.primary.name()));
        actions << propertiesButton << closeButton << saveButton << menu;
        _documentMenuButton = menu;
    } else {
        auto *closeButton = iconButton(MaterialIcon::close, AppTranslations::tr("editorCloseTooltip"), nullptr);
        // Labelled: next to the window's own close button an icon alone would read as that one.
        closeButton->setText(AppTranslations::tr("editorClose"));
        closeButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // Undoes the fixed 36 by 36 size from iconButton() so the label fits: the width may grow
        // from 36 upwards, while the maximum height stays 36.
        closeButton->setMinimumSize(narrowActionSize, narrowActionSize);
        closeButton->setMaximumWidth(QWIDGETSIZE_MAX);
        // Appended, because setStyleSheet() replaces the whole sheet and would drop the rule set
        // by iconButton().
        closeButton->setStyleSheet(closeButton->styleSheet()
                                   + QStringLiteral("QToolButton { color: %1; }")
                                         .arg(AppThemes::getPrimaryTextColor(_global.themeData()).name()));
        auto *saveButton = iconButton(MaterialIcon::check, AppTranslations::tr("editorSaveTooltip"), nullptr);
        closeButton->setObjectName(QStringLiteral("close"));
        saveButton->setObjectName(QStringLiteral("save"));
        connect(closeButton, &QToolButton::clicked, this, [this, close] { act(close); });
        connect(saveButton, &QToolButton::clicked, this, [this, save] { act(save); });
        _documentMenuButton = iconButton(MaterialIcon::moreVert, {}, nullptr);
        actions << closeButton << saveButton << _documentMenuButton;
    }
    _documentMenuButton->setObjectName(QStringLiteral("documentMenu"));
    _documentMenuButton->setToolTip(AppTranslations::tr("labelShowMenu"));
    _documentMenuButton->setCursor(Qt::PointingHandCursor);
    _documentMenuButton->setPopupMode(QToolButton::InstantPopup);
    // The menu is a child of its button, so a rebuild that replaces the button removes the menu
    // with it.
    _documentMenuButton->setMenu(buildDocumentMenu(_documentMenuButton, wide));
    return actions;
}

EditorMenu *EditorPage::buildDocumentMenu(QWidget *button, bool wide)
{
    auto *menu = new EditorMenu(AppThemes::getInvertPrimaryTextColor(_global.themeData()), button);
    // The closures hold a guarded pointer to the controller and nothing of the page. They start
    // the operation directly instead of through act(), because addItem() already defers it with a
    // timer.
    const QPointer<EditorController> controller = _controller;
    // The key serves as both the translation key and the action's object name, so changing it
    // affects the text and lookups alike.
    auto item = [&menu, controller](MaterialIcon::Glyph icon, const char *key, Operation operation, bool delayed) {
        menu->addItem(icon, AppTranslations::tr(key), [controller, operation] {
            if (controller)
                AsyncHelper::detach(operation(*controller));
        }, delayed)->setObjectName(QString::fromLatin1(key));
    };
    item(MaterialIcon::add, "editorCreate", [](EditorController &c) { return c.newDocument(); }, true);
    item(MaterialIcon::folderOpen, "editorOpen", [](EditorController &c) { return c.openDocument(); }, true);
    item(openHostIcon(), "editorOpenHost", [](EditorController &c) { return c.openHostDocument(); }, true);
    menu->addSeparator();
    // Save-as and the exports pass false, so they start with a zero delay, still after the
    // triggered signal has returned. The items above and the demo wait for actionDelay.
    item(MaterialIcon::saveAs, "editorSaveAs", [](EditorController &c) { return c.saveAsDocument(); }, false);
    item(MaterialIcon::save, "editorExportAsTXT", [](EditorController &c) { return c.exportDocument(QStringLiteral("txt")); }, false);
    item(MaterialIcon::save, "editorExportAsRTF", [](EditorController &c) { return c.exportDocument(QStringLiteral("rtf")); }, false);
    item(MaterialIcon::save, "editorExportAsWord", [](EditorController &c) { return c.exportDocument(QStringLiteral("docx")); }, false);
    menu->addSeparator();
    item(MaterialIcon::autoFixHigh, "editorLoadDemo", [](EditorController &c) { return c.loadDemoDocument(); }, true);
    // The wide form has its own button for these.
    if (!wide) {
        menu->addSeparator();
        item(MaterialIcon::list, "editorDocumentPropertiesTooltip", &PropertiesSheet::showDocumentProperties, true);
    }
    // Read when the menu is built; a switch of developer mode shows up through the rebuild that
    // the global controller triggers.
    if (_global.developerMode)
        EditorDeveloperMenu::addItems(*menu, *_controller);
    return menu;
}

// Shared by the document menu and the start body. Only the icon depends on the connection: the
// command stays available when disconnected.
MaterialIcon::Glyph EditorPage::openHostIcon()
{
    // The page redraws when the connection changes.
    ControllerRegistry &registry = ControllerRegistry::instance();
    // The order matters: the short-circuit keeps find() from being called for a service that is
    // not registered. No service and no connection give the same icon.
    const bool connected =
        registry.isRegistered<RemoteManagerService>() && registry.find<RemoteManagerService>().clientConnected();
    return connected ? MaterialIcon::fileDownload : MaterialIcon::fileDownloadOff;
}

// Needs an active document, which buildBody() has checked before calling.
QWidget *EditorPage::buildScriptBar()
{
    const UniversalDocument *document = _controller->activeDocument();
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Cleared first, so scriptTabBar() does not return the previous bar when no new one is created
    // below.
    _tabBar = nullptr;
    if (document->scriptCount() > 0 && _controller->scriptTabController()) {
        QStringList names;
        for (const auto &script : document->scripts())
            names.append(script->name());
        _tabBar = new ScriptTabBar(*_controller->scriptTabController(), names, _global.themeData(), bar);
        row->addWidget(_tabBar, 1);
    } else {
        // Takes the tab bar's place as the stretching part, which keeps the buttons at the far end
        // of the row.
        row->addStretch(1);
    }
    row->addSpacing(8);

    // Rename and remove act on the active script, so they are offered only when the active index
    // is in range. Adding is offered regardless.
    const bool active = document->activeScriptIndexInRange().has_value();
    auto add = [](EditorController &c) { return c.addScript(); };
    auto rename = [](EditorController &c) { return c.renameScript(); };
    auto remove = [](EditorController &c) { return c.removeScript(); };
    if (_wide) {
        auto button = [this, bar, row](MaterialIcon::Glyph icon, const char *key, Operation operation) {
            auto *action = iconButton(icon, AppTranslations::tr(key), bar);
            action->setObjectName(QString::fromLatin1(key));
            // Replaces the sheet from iconButton(); its menu-indicator rule is not needed, as
            // these buttons have no menu.
            action->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid palette(mid); border-radius: 4px; }"
                                                 "QToolButton:hover { background: rgba(127, 127, 127, 30); }"));
            connect(action, &QToolButton::clicked, this, [this, operation] { act(operation); });
            row->addWidget(action);
        };
        button(MaterialIcon::add, "editorAddScript", add);
        if (active) {
            row->addSpacing(4);
            button(MaterialIcon::edit, "editorRenameScript", rename);
            row->addSpacing(4);
            button(MaterialIcon::deleteIcon, "editorRemoveScript", remove);
        }
        return bar;
    }
    auto *more = iconButton(MaterialIcon::moreVert, {}, bar);
    more->setObjectName(QStringLiteral("scriptMenu"));
    more->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new EditorMenu(AppThemes::getInvertPrimaryTextColor(_global.themeData()), more);
    const QPointer<EditorController> controller = _controller;
    // The delay argument is left at its default, so each of these commands runs actionDelay, 100
    // ms, after its item is triggered.
    auto item = [menu, controller](MaterialIcon::Glyph icon, const char *key, Operation operation) {
        menu->addItem(icon, AppTranslations::tr(key), [controller, operation] {
            if (controller)
                AsyncHelper::detach(operation(*controller));
        })->setObjectName(QString::fromLatin1(key));
    };
    item(MaterialIcon::add, "editorAddScript", add);
    if (active) {
        item(MaterialIcon::edit, "editorRenameScript", rename);
        item(MaterialIcon::deleteIcon, "editorRemoveScript", remove);
    }
    more->setMenu(menu);
    row->addWidget(more);
    return bar;
}

QWidget *EditorPage::largeIcon(int glyph, QWidget *parent) const
{
    QColor color = AppThemes::getPrimaryTextColor(_global.themeData());
    color.setAlphaF(0.75f);
    auto *icon = new QLabel(parent);
    // Drawn for the page's current device pixel ratio, so the icon stays sharp on a scaled
    // display.
    icon->setPixmap(MaterialIcon::pixmap(MaterialIcon::Glyph(glyph), largeIconSize, color, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    icon->setContentsMargins(16, 16, 16, 16);
    return icon;
}

QPushButton *EditorPage::raisedButton(int glyph, const QString &text, const QString &tooltip, QWidget *parent) const
{
    const AppThemeData &theme = _global.themeData();
    const QColor foreground = AppThemes::getPrimaryTextColor(theme);
    auto *button = new QPushButton(MaterialIcon::icon(MaterialIcon::Glyph(glyph), 20, foreground), text, parent);
    button->setToolTip(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    // Reached by Tab; a click leaves the keyboard in the script.
    button->setFocusPolicy(Qt::TabFocus);
    // The focus rule trades padding for border to keep the button's size: 2 + 6 = 8 vertically and
    // 2 + 14 = 16 horizontally, the same as the unfocused padding without a border. Change these
    // numbers together, or the button will jump when it gets focus.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 4px;"
                                         " padding: 8px 16px; font-weight: 500; }"
                                         "QPushButton:hover { background: %3; }"
                                         "QPushButton:pressed { background: %4; }"
                                         "QPushButton:focus { border: 2px solid %2; padding: 6px 14px; }")
                              .arg(theme.primary.name(), foreground.name(), theme.primary.lighter(110).name(),
                                   theme.primary.darker(115).name()));
    return button;
}

QToolButton *EditorPage::iconButton(int glyph, const QString &tooltip, QWidget *parent) const
{
    auto *button = new QToolButton(parent);
    const QColor color = AppThemes::getPrimaryTextColor(_global.themeData());
    button->setIcon(MaterialIcon::icon(MaterialIcon::Glyph(glyph), 24, color));
    button->setIconSize(QSize(24, 24));
    // With a 24 pixel icon this leaves 6 pixels on each side. A caller that adds text has to lift
    // the limit again.
    button->setFixedSize(narrowActionSize, narrowActionSize);
    button->setAutoRaise(true);
    button->setToolTip(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    // Buttons that open a menu show no arrow.
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    return button;
}

QWidget *EditorPage::buildStartBody()
{
    // Each key becomes its button's object name, and restoreFocus() looks for editorCreate, so
    // renaming that key here would stop the start body from getting the focus.
    return buildButtonsBody(MaterialIcon::edit,
                            {{MaterialIcon::add, "editorCreate", [](EditorController &c) { return c.newDocument(); }},
                             {MaterialIcon::folderOpen, "editorOpen",
                              [](EditorController &c) { return c.openDocument(); }},
                             {openHostIcon(), "editorOpenHost",
                              [](EditorController &c) { return c.openHostDocument(); }},
                             {MaterialIcon::autoFixHigh, "editorLoadDemo",
                              [](EditorController &c) { return c.loadDemoDocument(); }}});
}

QWidget *EditorPage::buildRemoteBody()
{
    // The first entry calls the same openDocument() as the start body; only its icon and label
    // differ here.
    return buildButtonsBody(MaterialIcon::insertDriveFile,
                            {{MaterialIcon::send, "documentSendLocalDocumentToHost",
                              [](EditorController &c) { return c.openDocument(); }},
                             {MaterialIcon::bolt, "documentStartPrompterOnHost",
                              [](EditorController &c) { return c.startPrompterOnHost(); }}});
}

// Centres an icon above a column of buttons, using equal stretches at the top and bottom. The
// content fills the viewport when there is room and scrolls when there is not.
QWidget *EditorPage::buildButtonsBody(int icon, const QList<BodyButton> &entries)
{
    auto *scroll = transparentScrollArea(nullptr);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setSpacing(16);
    column->addStretch(1);
    column->addWidget(largeIcon(icon, content), 0, Qt::AlignHCenter);
    auto *buttons = new QWidget(content);
    auto *buttonColumn = new QVBoxLayout(buttons);
    buttonColumn->setContentsMargins(0, 0, 0, 0);
    buttonColumn->setSpacing(16);
    for (const BodyButton &entry : entries) {
        auto *action = raisedButton(entry.icon, AppTranslations::tr(entry.key), {}, buttons);
        action->setObjectName(QString::fromLatin1(entry.key));
        // The operation is copied into the closure, because the entries are a temporary list that
        // is gone long before a click.
        connect(action, &QPushButton::clicked, this, [this, operation = entry.operation] { act(operation); });
        buttonColumn->addWidget(action);
    }
    // Equal widths: the column is as wide as its widest button.
    buttons->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column->addWidget(buttons, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Called after the layout is installed on the content; a layout added after setWidget() would
    // leave the content invisible.
    scroll->setWidget(content);
    return scroll;
}

QWidget *EditorPage::buildNoScriptsBody()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->addStretch(1);
    column->addWidget(largeIcon(MaterialIcon::edit, body), 0, Qt::AlignHCenter);
    auto *text = new QLabel(AppTranslations::tr("editorDoesNotHaveScriptsText"), body);
    text->setObjectName(QStringLiteral("noScripts"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    // HexArgb keeps the colour's transparency. Black with alpha 128 becomes #80000000, where the
    // default name() would give #000000 and show it opaque.
    text->setStyleSheet(
        QStringLiteral("color: %1;").arg(AppThemes::getPrimaryTextColor(_global.themeData()).name(QColor::HexArgb)));
    column->addWidget(text);
    column->addStretch(1);
    return body;
}

} // namespace kestrova

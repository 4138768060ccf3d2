/*
 * Shows the assignments as a sheet: a header of buttons above a scrolled grid with one row per
 * action. The ActionAssignmentEditor holds the data and runs the flows; this widget turns clicks
 * into its tasks and draws what it reports. Its rowsChanged signal comes back to rebuild the rows
 * and set the save button, so the view does not edit its own rows after a click. The editor also
 * calls back here for the contents of its three input dialogs, which write the user's choice
 * straight into the editor.
 */
#include "settings/actionassignmentcontent.h"

#include "app/asynchelper.h"
#include "app/globalcontroller.h"
#include "i18n/apptranslations.h"
#include "input/keyboardshortcutfield.h"
#include "misc/mischelper.h"
#include "settings/actionassignmentchip.h"
#include "settings/settingsicons.h"
#include "settings/appsettings.h"
#include "shell/appscaffold.h"
#include "theme/appthemecolors.h"
#include "widgets/flowlayout.h"
#include "widgets/transparentscrollarea.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// Media leaves the switch and shares the final return, so the function also has a result for a
// value outside the enum.
MaterialIcon::Glyph kindIcon(ActionAssignmentEditor::InputKind kind)
{
    switch (kind) {
    case ActionAssignmentEditor::InputKind::keyboard:
        return SettingsIcons::keyboard;
    case ActionAssignmentEditor::InputKind::gesture:
        return SettingsIcons::mouse;
    case ActionAssignmentEditor::InputKind::media:
        break;
    }
    return SettingsIcons::settingsRemote;
}

// A drop-down in a thin rounded box, as the gesture and media dialogs show it.
QComboBox *boxedChoice(const QStringList &titles, int current, QVBoxLayout *column, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("choiceBox"));
    box->setStyleSheet(QStringLiteral("#choiceBox { border: 1px solid palette(mid); border-radius: 8px; }"));
    auto *inside = new QVBoxLayout(box);
    inside->setContentsMargins(8, 4, 8, 4);
    auto *choice = new QComboBox(box);
    choice->addItems(titles);
    choice->setCurrentIndex(current);
    inside->addWidget(choice);
    column->addWidget(box);
    // Focus waits for the next turn of the event loop, since the box is not yet on screen here.
    // With the box as context, the call is dropped if the box is destroyed first.
    QTimer::singleShot(0, choice, [choice] { choice->setFocus(Qt::PopupFocusReason); });
    return choice;
}

// A value that is not in the list gives 0, the first entry, and so does an empty list. The result
// is therefore never -1, which would clear the selection of a combo box.
template <typename E>
int indexOf(const QList<std::pair<E, QString>> &titles, E value)
{
    for (int i = 0; i < titles.size(); ++i) {
        if (titles.at(i).first == value)
            return i;
    }
    return 0;
}

// Keeps the order of the pairs, so an index in the combo box is also the index of its value in the
// list.
template <typename E>
QStringList titlesOf(const QList<std::pair<E, QString>> &titles)
{
    QStringList texts;
    for (const auto &entry : titles)
        texts.append(entry.second);
    return texts;
}

} // namespace

ActionAssignmentContent::ActionAssignmentContent(GlobalController &controller, DialogClose closeSheet,
                                                 QWidget *parent)
    : QWidget(parent),
      _controller(controller),
      _editor(new ActionAssignmentEditor(
          controller, [closeSheet = std::move(closeSheet)] { closeSheet(std::nullopt); }, this)),
      _buttons(new QHBoxLayout),
      _scroll(transparentScrollArea(this))
{
    // The builders ignore the close callback they are given. They capture this, and the editor is
    // a child of this widget.
    _editor->setDialogContents({[this](QWidget *parent, const DialogClose &) { return keyboardDialog(parent); },
                                [this](QWidget *parent, const DialogClose &) { return gestureDialog(parent); },
                                [this](QWidget *parent, const DialogClose &) { return mediaDialog(parent); }});
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(AppTranslations::tr("actionAssignment"), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    title->setFont(titleFont);
    header->addWidget(title, 1);
    header->addLayout(_buttons);
    column->addLayout(header);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(_scroll, 1);
    // Both the grid and the save button depend on the editor's state, so they are refreshed
    // together.
    connect(_editor, &ActionAssignmentEditor::rowsChanged, this, [this] {
        rebuildRows();
        _save->setEnabled(_editor->changed());
    });
    // This assigns _save, which the handler above uses, so it has to run before the first
    // rowsChanged arrives.
    rebuildHeader();
    rebuildRows();
}

// The builder keeps a reference to controller, which must therefore outlive the sheet; the task
// finishes once showBottomSheet does. Dragging and dismissal are switched off, and the editor
// holds the callback that closes the sheet.
QCoro::Task<> ActionAssignmentContent::show(GlobalController &controller)
{
    BottomSheetRequest request;
    request.content.build = [&controller](QWidget *parent, const DialogClose &close) {
        return new ActionAssignmentContent(controller, close, parent);
    };
    request.enableDrag = false;
    request.isDismissible = false;
    co_await MiscHelper::showBottomSheet(std::move(request));
}

// Measures the whole window, not this widget, which can be narrower than the window. A width equal
// to the limit still counts as narrow.
bool ActionAssignmentContent::isWideLayout() const
{
    return window()->width() > AppScaffold::wideLayoutAbove;
}

QWidget *ActionAssignmentContent::rowsWidget() const
{
    return _scroll->widget();
}

QSize ActionAssignmentContent::sizeHint() const
{
    // Tall enough for every row: the sheet shows all of them unless the window is too short.
    const int rows = _scroll->widget() ? _scroll->widget()->sizeHint().height() : 0;
    // With a header 40 high and rows of 300 this asks for 40 + 300 + 24 = 364.
    return {640, _buttons->sizeHint().height() + rows + 24};
}

void ActionAssignmentContent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The buttons are made again just when the width crosses the limit; other resize steps leave
    // them alone.
    if (isWideLayout() != _wide)
        rebuildHeader();
}

// Button and menu handlers cannot await a task, so the task is handed over here and the handler
// returns at once.
void ActionAssignmentContent::run(QCoro::Task<> task)
{
    AsyncHelper::detach(std::move(task));
}

// Adds the button at the end of the row, so the order of the calls is the order on screen. An
// empty flow leaves the click unconnected, as the menu button needs.
QToolButton *ActionAssignmentContent::headerButton(MaterialIcon::Glyph glyph, const QString &key, const Flow &flow)
{
    auto *button = new QToolButton(this);
    button->setIcon(MaterialIcon::icon(glyph, 24, palette().color(QPalette::ButtonText)));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setToolTip(AppTranslations::tr(key));
    button->setAccessibleName(AppTranslations::tr(key));
    // The flow is copied into the handler and called per click, because a task can be run just
    // once while the function that makes it can be called again.
    if (flow)
        connect(button, &QToolButton::clicked, this, [this, flow] { run(flow()); });
    _buttons->addWidget(button);
    return button;
}

// Replaces all header buttons to suit the current width. A wide window shows reset, import,
// export, save and close; a narrow one shows save, close and a menu holding the first three.
// Pointers to the old buttons are invalid afterwards, which is why _save and _menu are set again
// here.
void ActionAssignmentContent::rebuildHeader()
{
    _wide = isWideLayout();
    // takeAt hands over the layout item but not its widget, so both are disposed of. The widget is
    // hidden first because deleteLater waits for the event loop and the old button would stay
    // visible until then. Items here always have a widget, as headerButton is what fills this
    // layout.
    while (QLayoutItem *item = _buttons->takeAt(0)) {
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    const Flow reset = [this] { return _editor->reset(); };
    const Flow importFile = [this] { return _editor->importFromFile(); };
    const Flow exportFile = [this] { return _editor->exportToFile(); };
    if (_wide) {
        headerButton(SettingsIcons::refresh, QStringLiteral("actionAssignmentContentHeaderButtonReset"), reset);
        headerButton(SettingsIcons::upload, QStringLiteral("actionAssignmentContentHeaderButtonImport"), importFile);
        headerButton(SettingsIcons::download, QStringLiteral("actionAssignmentContentHeaderButtonExport"), exportFile);
    }
    _save = headerButton(MaterialIcon::check, QStringLiteral("actionAssignmentContentHeaderButtonSave"),
                         [this] { return _editor->save(); });
    // A new button starts enabled, so the editor's present state has to be applied to it.
    _save->setEnabled(_editor->changed());
    headerButton(MaterialIcon::close, QStringLiteral("actionAssignmentContentHeaderButtonClose"),
                 [this] { return _editor->close(); });
    // The previous menu button is already due for deletion, and the wide layout has none to take
    // its place.
    _menu = nullptr;
    if (_wide)
        return;
    _menu = headerButton(SettingsIcons::moreHoriz, QStringLiteral("actionAssignment"), {});
    _menu->setIcon(MaterialIcon::icon(SettingsIcons::moreHoriz, 24, _controller.themeData().primary));
    _menu->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(_menu);
    const auto addItem = [this, menu](const char *key, const Flow &flow) {
        connect(menu->addAction(AppTranslations::tr(key)), &QAction::triggered, this, [this, flow] {
            // The flow starts after menuDelay instead of inside the menu's own signal. With this
            // as context, it is dropped if the content is destroyed in the meantime.
            QTimer::singleShot(ActionAssignmentEditor::menuDelay, this, [this, flow] { run(flow()); });
        });
    };
    addItem("actionAssignmentContentHeaderButtonReset", reset);
    addItem("actionAssignmentContentHeaderButtonImport", importFile);
    addItem("actionAssignmentContentHeaderButtonExport", exportFile);
    _menu->setMenu(menu);
}

// Builds a complete new grid from the editor's rows and swaps it in, keeping the scroll position.
// Anything held from the old rows is invalid after this call.
void ActionAssignmentContent::rebuildRows()
{
    // Read before the swap, because setting a new widget sends the scroll bar back to the top.
    const int scrolled = _scroll->verticalScrollBar() ? _scroll->verticalScrollBar()->value() : 0;
    auto *rows = new QWidget;
    auto *grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 8, 0, 8);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(1, 1);
    int line = 0;
    for (const ActionAssignmentEditor::Row &row : _editor->rows()) {
        auto *label = new QLabel(row.title, rows);
        label->setWordWrap(true);
        label->setMinimumWidth(120);
        grid->addWidget(label, line, 0, Qt::AlignTop);
        grid->addWidget(buildRow(row, rows), line, 1);
        ++line;
    }
    // The empty line below the last row takes up the spare height, so the rows stay together at
    // the top.
    grid->setRowStretch(line, 1);
    // setWidget would delete the old rows at once. Taking them out first and deleting them later
    // lets a chip whose click led to this rebuild finish handling it.
    if (QWidget *old = _scroll->takeWidget())
        old->deleteLater();
    _scroll->setWidget(rows);
    // The scroll bar limits the value to its range, so an old position beyond the end of a shorter
    // list stops at the end.
    _scroll->verticalScrollBar()->setValue(scrolled);
}

// Lays out a chip for each input of the action, then the add button with its menu of three input
// kinds. A removed or added input does not touch these widgets directly; the change comes back
// through rowsChanged.
QWidget *ActionAssignmentContent::buildRow(const ActionAssignmentEditor::Row &row, QWidget *parent)
{
    auto *value = new QWidget(parent);
    auto *flow = new FlowLayout(value, 4);
    const QColor primary = _controller.themeData().primary;
    // Copied because the handlers below outlive the row reference; they also keep their own copy
    // of the input.
    const PrompterActions action = row.action;
    for (const BaseCommand &input : row.inputs) {
        auto *chip = new ActionAssignmentChip(kindIcon(ActionAssignmentEditor::inputKind(input)),
                                              ActionAssignmentEditor::inputTitle(input), primary, value);
        connect(chip, &ActionAssignmentChip::removeRequested, this,
                [this, action, input] { run(_editor->remove(action, input)); });
        flow->addWidget(chip);
    }
    auto *add = new QToolButton(value);
    add->setIcon(MaterialIcon::icon(MaterialIcon::add, 24, primary));
    add->setIconSize(QSize(24, 24));
    add->setAutoRaise(true);
    add->setPopupMode(QToolButton::InstantPopup);
    add->setAccessibleName(AppTranslations::tr("actionAssignmentContentTagAddKeyboard") + u' ' + row.title);
    auto *menu = new QMenu(add);
    const QColor text = palette().color(QPalette::ButtonText);
    // The colour can be captured by reference since addItem is called just within this method. The
    // flow has to be moved into the handler, which runs long after.
    const auto addItem = [this, menu, &text](MaterialIcon::Glyph glyph, const char *key, Flow flow) {
        QAction *item = menu->addAction(MaterialIcon::icon(glyph, 20, text), AppTranslations::tr(key));
        connect(item, &QAction::triggered, this, [this, flow = std::move(flow)] {
            QTimer::singleShot(ActionAssignmentEditor::menuDelay, this, [this, flow] { run(flow()); });
        });
    };
    addItem(SettingsIcons::keyboard, "actionAssignmentContentTagAddKeyboard",
            [this, action] { return _editor->addKeyboardInput(action); });
    addItem(SettingsIcons::mouse, "actionAssignmentContentTagAddTouch",
            [this, action] { return _editor->addGestureInput(action); });
    addItem(SettingsIcons::settingsRemote, "actionAssignmentContentTagAddMedia",
            [this, action] { return _editor->addMediaInput(action); });
    add->setMenu(menu);
    flow->addWidget(add);
    return value;
}

// Each change of the field goes to the editor as the pending key, and the editor's notice about
// that key comes back into the warning label. Nothing is assigned here; the editor uses the
// pending key later.
QWidget *ActionAssignmentContent::keyboardDialog(QWidget *parent)
{
    auto *content = new QWidget(parent);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 0, 24, 0);
    // The callback belongs to a dialog with its own parent, so it holds a guarded pointer and does
    // nothing once the editor is gone.
    const QPointer<ActionAssignmentEditor> editor(_editor);
    // A key starts one action only: say so before OK, which then asks whether to move it here.
    auto *taken = new QLabel(content);
    taken->setObjectName(QStringLiteral("shortcutTaken"));
    taken->setWordWrap(true);
    const QColor warning = AppThemeColors::foregroundFor(
        QColor(0xB7, 0x1C, 0x1C), content->palette().color(QPalette::Window), AppThemeColors::textContrast);
    taken->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(warning.name()));
    taken->hide();
    auto *field = new KeyboardShortcutField(
        {AppTranslations::tr("actionAssignmentContentTagAddKeyboardLabel"), false,
         AppTranslations::tr("actionAssignmentContentTagAddKeyboardHelper"), {}, true},
        [editor, taken](const std::optional<KeyboardInputCommand> &key) {
            if (!editor)
                return;
            // The key has to be stored before the notice is read, because the notice is about the
            // pending key. An empty notice hides the label again.
            editor->setPendingKeyboardInput(key);
            taken->setText(editor->pendingKeyboardNotice());
            taken->setVisible(!taken->text().isEmpty());
        },
        content);
    column->addWidget(field);
    column->addWidget(taken);
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::PopupFocusReason); });
    return content;
}

// The box starts on the editor's chosen gesture and writes later choices back. The signal is
// connected after that first selection, so opening the dialog does not change the editor.
QWidget *ActionAssignmentContent::gestureDialog(QWidget *parent)
{
    auto *content = new QWidget(parent);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 0, 24, 0);
    const auto titles = AppSettings::gestureInputTitles();
    QComboBox *choice = boxedChoice(titlesOf(titles), indexOf(titles, _editor->chosenGesture()), column, content);
    const QPointer<ActionAssignmentEditor> editor(_editor);
    // The handler keeps its own copy of the titles, the same list that filled the box, so the
    // index fits. An index of -1 means no selection and must not reach titles.at.
    connect(choice, &QComboBox::currentIndexChanged, content, [editor, titles](int index) {
        if (editor && index >= 0)
            editor->setChosenGesture(titles.at(index).first);
    });
    return content;
}

// Works like the gesture dialog but in both directions: a choice in the box sets the editor's
// media, and chosenMediaChanged moves the box. The two do not chase each other endlessly, because
// setting a combo box to the index it already has emits no signal.
QWidget *ActionAssignmentContent::mediaDialog(QWidget *parent)
{
    auto *content = new QWidget(parent);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 0, 24, 0);
    const auto titles = AppSettings::mediaInputTitles();
    QComboBox *choice = boxedChoice(titlesOf(titles), indexOf(titles, _editor->chosenMedia()), column, content);
    const QPointer<ActionAssignmentEditor> editor(_editor);
    connect(choice, &QComboBox::currentIndexChanged, content, [editor, titles](int index) {
        if (editor && index >= 0)
            editor->setChosenMedia(titles.at(index).first);
    });
    // A key pressed on the remote control selects itself.
    connect(_editor, &ActionAssignmentEditor::chosenMediaChanged, choice,
            [choice, titles](MediaEventTypes media) { choice->setCurrentIndex(indexOf(titles, media)); });
    auto *helper = new QLabel(AppTranslations::tr(QStringLiteral(" actionAssignmentContentTagAddMediaHelperText")),
                              content);
    helper->setWordWrap(true);
    // A fixed width makes the wrapped help text break at 240 pixels and keeps a long translation
    // from widening the dialog.
    helper->setFixedWidth(240);
    QFont helperFont = helper->font();
    helperFont.setPixelSize(14);
    helper->setFont(helperFont);
    helper->setStyleSheet(QStringLiteral("color: grey;"));
    column->addWidget(helper);
    return content;
}

} // namespace kestrova

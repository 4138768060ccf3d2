/*
 * Turns the form's buttons and keys into calls on the editor controller and shows what comes back.
 * Results arrive by two signals: findPerformedChanged sets the counter and the state of the
 * buttons, findMatchHighlighted marks the match in the text view. The form keeps only the last
 * reported count and index, not the matches. The text view belongs to the script's page and is
 * swapped by setTextEdit, which moves the mark and the event filter along. Opening and closing
 * both go through setOpen, which keeps panel, mark and focus in step.
 */
#include "editor/findreplacepanel.h"

#include "app/asynchelper.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "editor/editorcontroller.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "theme/appthemes.h"
#include "widgets/materialicon.h"
#include "widgets/slidepanel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <chrono>

namespace kestrova {

namespace {

using namespace std::chrono_literals;

// The search field takes the focus once the result is drawn.
constexpr auto focusAfterFindDelay = 100ms;
// A closed panel leaves the focus chain once it has slid out of view.
constexpr auto hideAfterCloseDelay = 600ms;
constexpr int fieldWidth = 240;
constexpr int buttonWidth = 90;
constexpr int arrowIconSize = 20;
// Tells the panel's own mark apart from the text view's other extra selections.
constexpr int matchMarkProperty = QTextFormat::UserProperty + 0x4652;

QLineEdit *makeField(const char *hintKey, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(AppTranslations::tr(hintKey));
    field->setFixedWidth(fieldWidth);
    field->setClearButtonEnabled(false);
    // White with black text and a thin black outline, whatever the theme.
    field->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; border: 1px solid black;"
                                        " border-radius: 4px; padding: 4px 12px; }"));
    // The style sheet has no rule for the hint text, so its colour is set through the palette.
    QPalette palette = field->palette();
    palette.setColor(QPalette::PlaceholderText, Qt::gray);
    field->setPalette(palette);
    return field;
}

QPushButton *makeButton(const char *labelKey, QWidget *parent)
{
    auto *button = new QPushButton(AppTranslations::tr(labelKey), parent);
    button->setFixedWidth(buttonWidth);
    return button;
}

// Made without an icon: redraw supplies it, because its colour depends on the theme and, for the
// arrows, on the search state.
QToolButton *makeIconButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize(QSize(arrowIconSize, arrowIconSize));
    return button;
}

} // namespace

// The form starts without a parent; the slide panel that takes it in is made at the end of the
// constructor and is the one placed in `scriptArea`.
FindReplacePanel::FindReplacePanel(EditorController &controller, QWidget *scriptArea)
    : QWidget(nullptr)
    , _controller(controller)
    , _theme(AppThemes::getThemeData())
    , _backButton(makeIconButton(this))
    , _counter(new QLabel(this))
    , _forwardButton(makeIconButton(this))
    , _closeButton(makeIconButton(this))
    , _findField(makeField("editorFindReplaceTextToSearchHint", this))
    , _findButton(makeButton("editorFindReplaceFindButton", this))
    , _replaceField(makeField("editorFindReplaceReplaceWithTextHint", this))
    , _replaceButton(makeButton("editorFindReplaceReplaceButton", this))
    , _replaceAllButton(makeButton("editorFindReplaceReplaceAllButton", this))
{
    setObjectName(QStringLiteral("PopupFormFindReplace"));
    _counter->setAlignment(Qt::AlignCenter);
    // Keeps the arrows in place while the text changes between empty, "0" and "2/5".
    _counter->setMinimumWidth(48);

    auto *stepRow = new QHBoxLayout;
    stepRow->addWidget(_backButton);
    stepRow->addWidget(_counter);
    stepRow->addWidget(_forwardButton);
    stepRow->addStretch();
    stepRow->addWidget(_closeButton);

    auto *findRow = new QHBoxLayout;
    findRow->setSpacing(4);
    findRow->addWidget(_findField);
    findRow->addWidget(_findButton);

    auto *replaceButtons = new QVBoxLayout;
    replaceButtons->setSpacing(4);
    replaceButtons->addWidget(_replaceButton);
    replaceButtons->addWidget(_replaceAllButton);
    auto *replaceRow = new QHBoxLayout;
    replaceRow->setSpacing(4);
    replaceRow->addWidget(_replaceField, 0, Qt::AlignTop);
    replaceRow->addLayout(replaceButtons);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(stepRow);
    column->addLayout(findRow);
    column->addSpacing(6);
    column->addLayout(replaceRow);

    // The flag is the direction: false steps back, true steps forward. The new index comes back
    // through findPerformedChanged.
    connect(_backButton, &QToolButton::clicked, this,
            [this] { _controller.formFindReplaceCycleResults(_currentFindIndex, false); });
    connect(_forwardButton, &QToolButton::clicked, this,
            [this] { _controller.formFindReplaceCycleResults(_currentFindIndex, true); });
    connect(_closeButton, &QToolButton::clicked, this, &FindReplacePanel::togglePanelVisible);
    connect(_findButton, &QPushButton::clicked, this, &FindReplacePanel::findNext);
    connect(_replaceButton, &QPushButton::clicked, this, &FindReplacePanel::replace);
    // replaceAll waits for a dialog, so its task is detached and the click handler returns at
    // once.
    connect(_replaceAllButton, &QPushButton::clicked, this, [this] { AsyncHelper::detach(replaceAll()); });
    // A changed search text is a new search: the old result is no longer shown.
    connect(_findField, &QLineEdit::textEdited, this, [this] {
        // The index goes back to 0 too, so the next search does not start from a position in the
        // old result. Only typing gets here: textEdited is not emitted for setText.
        setIsFindPerformed(false, 0, 0);
        clearMark();
    });
    // The filter sees Enter and Escape before the line edits handle them.
    _findField->installEventFilter(this);
    _replaceField->installEventFilter(this);

    connect(&_controller, &EditorController::findPerformedChanged, this, &FindReplacePanel::setIsFindPerformed);
    connect(&_controller, &EditorController::findMatchHighlighted, this, &FindReplacePanel::markMatch);

    // Without a registered global controller the theme from the initializer list stays in use.
    if (ControllerRegistry::instance().isRegistered<GlobalController>()) {
        GlobalController &global = ControllerRegistry::instance().find<GlobalController>();
        _theme = global.themeData();
        connect(&global, &GlobalController::themeChanged, this, &FindReplacePanel::setTheme);
    }

    SlidePanelOptions options;
    options.anchor = Anchor::right;
    options.panelAlignment = PanelAlignment::start;
    options.elevation = 12;
    options.margin = QMargins(4, 48, 2, 4);
    // Must agree with _open, which starts as false: setOpen does nothing when the requested state
    // equals that flag.
    options.initiallyOpen = false;
    options.scrollable = false;
    options.hideGrabberWhenClosed = false;
    options.grabberAlwaysHidden = true;
    _panel = new SlidePanel({this}, options, scriptArea);
    _panel->hide();
    // Draws the icons for the first time and disables the arrows and replace buttons, as no search
    // has been made.
    setTheme(_theme);
}

void FindReplacePanel::setTextEdit(QTextEdit *textEdit)
{
    if (_textEdit == textEdit)
        return;
    // Comes before the pointer changes, since clearMark works on the current text view; later the
    // mark would stay behind in the old one.
    clearMark();
    if (_textEdit)
        _textEdit->removeEventFilter(this);
    _textEdit = textEdit;
    if (_textEdit)
        _textEdit->installEventFilter(this);
}

void FindReplacePanel::setOpen(bool open)
{
    if (open == _open)
        return;
    _open = open;
    if (open) {
        // A closed panel is hidden, so it is shown before it slides in and before its field is
        // given the focus.
        _panel->show();
        _panel->raise();
        _panel->setPanelOpen(true);
        _findField->setFocus(Qt::ShortcutFocusReason);
        _findField->selectAll();
        return;
    }
    _panel->setPanelOpen(false);
    clearMark();
    // The focus is moved only if it is inside the form; if the user has already gone elsewhere it
    // stays there. The text view's FocusIn then reaches eventFilter with a reason that counts as
    // moving into the text, which the controller is told.
    if (isAncestorOf(QApplication::focusWidget()) && _textEdit)
        _textEdit->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(hideAfterCloseDelay, this, [this] {
        // The panel may have been opened again during the delay: closed at 0 ms and reopened at
        // 300 ms, it is open when the timer fires at 600 ms and must stay visible.
        if (!_open)
            _panel->hide();
    });
}

// The one place that writes the three result fields, so the counter and the buttons cannot
// disagree. `index` counts from 0.
void FindReplacePanel::setIsFindPerformed(bool performed, int count, int index)
{
    _isFindPerformed = performed;
    _findResultCount = count;
    _currentFindIndex = index;
    if (!performed)
        clearMark();
    redraw();
    if (performed && _open) {
        QTimer::singleShot(focusAfterFindDelay, _findField, [this] {
            // Closing the panel within the delay must not pull the focus back into it.
            if (_open)
                _findField->setFocus(Qt::OtherFocusReason);
        });
    }
}

QString FindReplacePanel::counterText() const
{
    if (!_isFindPerformed)
        return QString();
    if (_findResultCount == 0)
        return QStringLiteral("0");
    // Index 1 of 5 matches reads "2/5". An empty text means no search was made, "0" that a search
    // found nothing.
    return QStringLiteral("%1/%2").arg(_currentFindIndex + 1).arg(_findResultCount);
}

bool FindReplacePanel::hasSearchText() const
{
    return !_findField->text().trimmed().isEmpty();
}

// Passes the text and the current index each time; whether that starts a new search or steps on is
// left to the controller.
void FindReplacePanel::findNext()
{
    // A blank text is no search; " x" is searched as typed.
    if (hasSearchText())
        _controller.formFindReplaceFindText(_findField->text(), _currentFindIndex);
}

void FindReplacePanel::findPrevious()
{
    if (!hasSearchText())
        return;
    // Steps back only when the result belongs to the text now in the field. After a search for
    // "cat", a field set to "cats" by code is searched first, although no textEdited has reset the
    // result.
    if (_isFindPerformed && _controller.findText() == _findField->text())
        _controller.formFindReplaceCycleResults(_currentFindIndex, false);
    else
        _controller.formFindReplaceFindText(_findField->text(), _currentFindIndex);
}

void FindReplacePanel::replace()
{
    // The same condition that enables the button, kept here for callers that do not go through it.
    // An empty replacement is passed on as it is.
    if (_isFindPerformed && _findResultCount > 0)
        _controller.formFindReplaceReplaceText(_replaceField->text(), _currentFindIndex);
}

QCoro::Task<> FindReplacePanel::replaceAll()
{
    if (!_isFindPerformed || _findResultCount == 0)
        co_return;
    // The form may be deleted while the dialog is up. After the wait this pointer is checked
    // before any member is used.
    const QPointer<FindReplacePanel> self(this);
    QCoro::Task<std::optional<bool>> confirmation =
        MiscHelper::showConfirmDialog(AppTranslations::tr("editorFindReplaceReplaceAllConfirm"));
    const std::optional<bool> confirmed = co_await confirmation;
    // Stops on a refusal and also when the dialog gave no answer, since an empty optional is not
    // equal to true.
    if (!self || confirmed != true)
        co_return;
    _controller.formFindReplaceReplaceAllText(_replaceField->text());
}

void FindReplacePanel::setTheme(const AppThemeData &theme)
{
    _theme = theme;
    redraw();
}

// Works everything out from the theme and the three result fields, so it can be called after any
// change, in any order. The icons are made anew because the colour is part of them.
void FindReplacePanel::redraw()
{
    const QColor enabled = AppThemes::getPrimaryTextColor(_theme);
    const QColor arrows = _isFindPerformed ? enabled : QColor(Qt::gray);
    _backButton->setIcon(MaterialIcon::icon(MaterialIcon::arrowBack, arrowIconSize, arrows));
    _forwardButton->setIcon(MaterialIcon::icon(MaterialIcon::arrowForward, arrowIconSize, arrows));
    _closeButton->setIcon(MaterialIcon::icon(MaterialIcon::close, arrowIconSize, enabled));
    _backButton->setEnabled(_isFindPerformed);
    _forwardButton->setEnabled(_isFindPerformed);
    QPalette counterPalette = _counter->palette();
    counterPalette.setColor(QPalette::WindowText, arrows);
    _counter->setPalette(counterPalette);
    _counter->setText(counterText());
    // A search without a match leaves the arrows enabled but has nothing to replace.
    const bool canReplace = _isFindPerformed && _findResultCount > 0;
    _replaceButton->setEnabled(canReplace);
    _replaceAllButton->setEnabled(canReplace);
}

void FindReplacePanel::markMatch(int offset, int length)
{
    if (!_textEdit || _textEdit->document() == nullptr)
        return;
    QTextEdit::ExtraSelection mark;
    // The mark uses a cursor of its own, so the user's cursor and selection stay as they are.
    // Offset 10 with length 3 covers the characters 10 to 12 and leaves this cursor at 13.
    mark.cursor = QTextCursor(_textEdit->document());
    mark.cursor.setPosition(offset);
    mark.cursor.setPosition(offset + length, QTextCursor::KeepAnchor);
    // Drawn as a selection would be with the focus in the text: the form keeps the focus.
    mark.format.setBackground(_textEdit->palette().color(QPalette::Active, QPalette::Highlight));
    mark.format.setForeground(_textEdit->palette().color(QPalette::Active, QPalette::HighlightedText));
    mark.format.setProperty(matchMarkProperty, true);
    // Must run before the list is read, or the previous mark would be copied back and two matches
    // would be marked.
    clearMark();
    // setExtraSelections replaces the whole list, so the selections set by others are read and put
    // back with the mark.
    QList<QTextEdit::ExtraSelection> selections = _textEdit->extraSelections();
    selections.append(mark);
    _textEdit->setExtraSelections(selections);

    // Scroll the match into the middle of the view when it is outside it.
    const QRect where = _textEdit->cursorRect(mark.cursor);
    const QRect view = _textEdit->viewport()->rect();
    if (!view.contains(where)) {
        QScrollBar *bar = _textEdit->verticalScrollBar();
        // Both rectangles are in viewport coordinates: a match centred at 700 in a view centred at
        // 200 scrolls down by 500. The scroll bar limits the value to its range, so a match near
        // either end of the text may lie off the middle.
        bar->setValue(bar->value() + where.center().y() - view.center().y());
    }
}

void FindReplacePanel::clearMark()
{
    if (!_textEdit)
        return;
    QList<QTextEdit::ExtraSelection> selections = _textEdit->extraSelections();
    const auto removed = selections.removeIf(
        [](const QTextEdit::ExtraSelection &selection) { return selection.format.hasProperty(matchMarkProperty); });
    // Without a mark the list is left alone, which spares the text view an update.
    if (removed > 0)
        _textEdit->setExtraSelections(selections);
}

bool FindReplacePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _textEdit && event->type() == QEvent::FocusIn) {
        // The user moves into the text (a click, Tab): the search is over. The window coming
        // back to the front or a closed pop-up returning the focus is not such a move.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The event is only observed; it goes on to the text view, which takes the focus as usual.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            _controller.editorDocumentFocusListener(true);
    } else if ((watched == _findField || watched == _replaceField) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Both the main Enter key and the one on the keypad get here; returning true keeps the
            // key from the line edit.
            if (key->modifiers() & Qt::ShiftModifier)
                findPrevious();
            else
                findNext();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            setOpen(false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Handles Escape when the focus is on another part of the form, such as a button, where the field
// filter does not apply. The base class is not called for it, so the key goes no further.
void FindReplacePanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        setOpen(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kestrova

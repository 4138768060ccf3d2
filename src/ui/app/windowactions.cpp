/*
 * Turns shortcuts, close requests and file drops on the main window into calls on the editor
 * controller, and copies the document's name and unsaved state into the window title. Route
 * changes drive it: each push or removal switches the actions on or off and looks for a controller
 * to watch. Without a controller the action slots do nothing. Closing over unsaved changes takes
 * two rounds: eventFilter() refuses the first close and starts confirmClose(), and a yes sets
 * _mayClose and closes the window again.
 */
#include "app/windowactions.h"

#include "app/approutes.h"
#include "app/asynchelper.h"
#include "app/controllerregistry.h"
#include "app/navigationport.h"
#include "editor/documenttitle.h"
#include "editor/editorcontroller.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

namespace kestrova {

// The title is read here, before watchEditor() first replaces it, so the window needs its own
// title before this object is made.
WindowActions::WindowActions(QMainWindow *window)
    : QObject(window), _window(window), _appTitle(window->windowTitle())
{
    _new = addAction(QKeySequence::New, &WindowActions::newDocument);
    _open = addAction(QKeySequence::Open, &WindowActions::openDocument);
    _save = addAction(QKeySequence::Save, &WindowActions::saveDocument);
    _saveAs = addAction(QKeySequence::SaveAs, &WindowActions::saveAsDocument);
    // Windows and a bare X session bind no Save As key; Ctrl+Shift+S is the one users know.
    if (_saveAs->shortcut().isEmpty())
        _saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    _startPrompter = addAction(QKeySequence(Qt::Key_F5), &WindowActions::startPrompter);
    _quit = new QAction(this);
    _quit->setShortcut(QKeySequence::Quit);
    _window->addAction(_quit);
    // Quitting is closing the window, which asks about unsaved changes.
    connect(_quit, &QAction::triggered, _window, &QWidget::close);

    // Disabled, the shortcuts leave their keys to the other screens (the prompter's own keys).
    NavigationPort &navigation = NavigationPort::instance();
    connect(&navigation, &NavigationPort::pushed, this, &WindowActions::updateEnabled);
    connect(&navigation, &NavigationPort::removed, this, &WindowActions::updateEnabled);
    // The signals only tell of later changes, so the present route is applied by hand.
    updateEnabled();

    _window->installEventFilter(this);
    _window->setAcceptDrops(true);
    // Drops are taken before the widget under the pointer: a file dropped on the script text
    // opens the file rather than inserting its name.
    qApp->installEventFilter(this);
}

WindowActions::~WindowActions()
{
    qApp->removeEventFilter(this);
}

// The action belongs to this object, but its shortcut works only because it is also added to the
// window.
QAction *WindowActions::addAction(const QKeySequence &keys, void (WindowActions::*slot)())
{
    auto *action = new QAction(this);
    action->setShortcut(keys);
    _window->addAction(action);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void WindowActions::updateEnabled()
{
    const bool shown = editorShown();
    for (QAction *action : {_new, _open, _save, _saveAs, _quit, _startPrompter})
        action->setEnabled(shown);
    // The controller may have been registered since the last route change.
    watchEditor();
}

void WindowActions::watchEditor()
{
    EditorController *current = editor();
    // Watching the same controller again would run the callback twice for each change.
    if (!current || current == _watchedEditor)
        return;
    _watchedEditor = current;
    auto follow = [this] {
        if (!_watchedEditor)
            return;
        const bool open = _watchedEditor->activeDocument() != nullptr;
        // Qt shows the modified marker at [*]: a document named Talk in an application titled App
        // gives "Talk[*] — App". The title comes before the flag, which needs the placeholder in
        // place.
        _window->setWindowTitle(open ? DocumentTitle::documentName(*_watchedEditor) + QStringLiteral("[*] — ") + _appTitle
                                     : _appTitle);
        _window->setWindowModified(open && _watchedEditor->activeDocumentDirty());
    };
    current->watch(this, follow);
    current->watch(this, follow, EditorController::widgetIdActiveDocumentDirty);
    // Shows the state the controller is in now, without waiting for a change.
    follow();
}

EditorController *WindowActions::editor() const
{
    ControllerRegistry &registry = ControllerRegistry::instance();
    return registry.isRegistered<EditorController>() ? &registry.find<EditorController>() : nullptr;
}

bool WindowActions::editorShown() const
{
    return editor() && NavigationPort::instance().currentRoute() == AppRoutes::editor;
}

void WindowActions::newDocument()
{
    if (EditorController *controller = editor())
        AsyncHelper::detach(controller->newDocument());
}

void WindowActions::openDocument()
{
    if (EditorController *controller = editor())
        AsyncHelper::detach(controller->openDocument());
}

void WindowActions::saveDocument()
{
    if (EditorController *controller = editor())
        AsyncHelper::detach(controller->saveDocument());
}

void WindowActions::saveAsDocument()
{
    if (EditorController *controller = editor())
        AsyncHelper::detach(controller->saveAsDocument());
}

void WindowActions::startPrompter()
{
    if (EditorController *controller = editor())
        controller->startPrompter(controller->activeDocument());
}

QString WindowActions::droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    // Links that are not local are skipped: a web address followed by two files gives the first of
    // the files.
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return QString();
}

bool WindowActions::acceptsDrop(QObject *watched, const QMimeData *data) const
{
    // The application-wide filter also sees objects that are not widgets and widgets of other
    // windows; both are turned down here.
    const auto *widget = qobject_cast<QWidget *>(watched);
    return widget && widget->window() == _window && editorShown() && !droppedFile(data).isEmpty();
}

QCoro::Task<> WindowActions::confirmClose()
{
    // This object may be destroyed while the question is open, so no member may be touched after
    // the wait until this pointer is checked.
    const QPointer<WindowActions> self(this);
    _asking = true;
    QCoro::Task<bool> question = editor()->confirmQuit();
    const bool mayClose = co_await question;
    if (!self)
        co_return;
    _asking = false;
    if (!mayClose)
        co_return;
    // Set before closing, so eventFilter() lets the second close event through instead of asking
    // again.
    _mayClose = true;
    // Not from inside the close event that started the question.
    QTimer::singleShot(0, _window, &QWidget::close);
}

bool WindowActions::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close:
        if (watched != _window || _mayClose || !editor())
            break;
        if (!editor()->activeDocumentDirty()) {
            // Nothing to ask: closes at once.
            AsyncHelper::detach(editor()->confirmQuit());
            break;
        }
        // Asked first; the answer closes the window again, or keeps it.
        event->ignore();
        // Further attempts to close while the question is open are refused too, without a second
        // question.
        if (!_asking)
            AsyncHelper::detach(confirmClose());
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!acceptsDrop(watched, drag->mimeData()))
            break;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // Passing this check also means editor() is not null, which the call below relies on.
        if (!acceptsDrop(watched, drop->mimeData()))
            break;
        drop->acceptProposedAction();
        // One document is open at a time: the first file of several.
        AsyncHelper::detach(editor()->openDocumentFile(droppedFile(drop->mimeData())));
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kestrova

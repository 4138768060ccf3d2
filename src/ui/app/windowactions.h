#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

class QAction;
class QMainWindow;
class QMimeData;

namespace kestrova {

class EditorController;

// The window-level actions and habits of a desktop editor: the standard shortcuts for New,
// Open, Save, Save As and Quit and F5 for the prompter, active while the editor is shown;
// closing the window asks about unsaved changes first (Cancel keeps it open); files dropped on
// the window while the editor is shown are opened or imported; the window's title names the
// open document and carries the modified marker while it has unsaved changes.
class WindowActions : public QObject
{
    Q_OBJECT

public:
    explicit WindowActions(QMainWindow *window);
    ~WindowActions() override;

    QAction *newAction() const { return _new; }
    QAction *openAction() const { return _open; }
    QAction *saveAction() const { return _save; }
    QAction *saveAsAction() const { return _saveAs; }
    QAction *quitAction() const { return _quit; }
    QAction *startPrompterAction() const { return _startPrompter; }

    // The local file a drop would open; empty when the drop carries none.
    static QString droppedFile(const QMimeData *data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addAction(const QKeySequence &keys, void (WindowActions::*slot)());
    void updateEnabled();
    // Follows the editor's document and its unsaved state into the title, once the editor exists.
    void watchEditor();
    // None before the editor route first opened (the splash) and in the remote edition.
    EditorController *editor() const;
    bool editorShown() const;
    bool acceptsDrop(QObject *watched, const QMimeData *data) const;
    QCoro::Task<> confirmClose();

    void newDocument();
    void openDocument();
    void saveDocument();
    void saveAsDocument();
    void startPrompter();

    QMainWindow *_window;
    // The window's own title, shown while no document is open.
    QString _appTitle;
    QAction *_new;
    QAction *_open;
    QAction *_save;
    QAction *_saveAs;
    QAction *_quit;
    QAction *_startPrompter;
    QPointer<EditorController> _watchedEditor;
    bool _asking = false;
    bool _mayClose = false;
};

} // namespace kestrova

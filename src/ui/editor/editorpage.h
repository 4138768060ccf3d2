#pragma once

#include "profile/appprofile.h"
#include "widgets/materialicon.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;
class QToolButton;

namespace kestrova {

class AppScaffold;
class DocumentTitle;
class EditorController;
class EditorMenu;
class EditorScriptContent;
class GlobalController;
class ScriptTabBar;

// The screen of "/editor" in the application scaffold. Without a document it offers to
// create, open or load one; with a document it shows the document's title and actions (in
// the app bar when narrow, above the scripts when wide), the script tabs with the script
// actions, and the scripts' editor pages. Everything it shows comes from the EditorController;
// it redraws on the controller's whole-screen updates, on the global controller's (developer
// mode) and when the window crosses the 800 wide threshold. The script area survives redraws
// while the controller keeps its tab controller.
class EditorPage : public QWidget
{
    Q_OBJECT

public:
    EditorPage(EditorController &controller, GlobalController &global, const AppProfile &profile,
               QWidget *parent = nullptr);

    AppScaffold *scaffold() const { return _scaffold; }
    bool isWideLayout() const { return _wide; }
    EditorScriptContent *scriptContent() const;
    ScriptTabBar *scriptTabBar() const;
    DocumentTitle *documentTitle() const;
    // The button that opens the document menu (wide or narrow form); null without a document.
    QToolButton *documentMenuButton() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    // After a redraw or a return to this screen the keyboard goes back to the script's text
    // (the start buttons without a document), unless a text field has it or a dialog is up.
    void scheduleFocus();
    void restoreFocus();
    QWidget *buildBody();
    QWidget *buildDocumentBar();
    QList<QWidget *> buildActions(bool wide);
    EditorMenu *buildDocumentMenu(QWidget *button, bool wide);
    QWidget *buildScriptBar();
    using Operation = std::function<QCoro::Task<>(EditorController &)>;
    struct BodyButton
    {
        int icon;
        const char *key;
        Operation operation;
    };
    QWidget *buildStartBody();
    // Remote edition: send a document to the host, start the prompter on it.
    QWidget *buildRemoteBody();
    // A large icon above a column of raised buttons of equal width.
    QWidget *buildButtonsBody(int icon, const QList<BodyButton> &entries);
    QWidget *buildNoScriptsBody();
    // Download while this device is connected to a host, crossed out otherwise.
    static MaterialIcon::Glyph openHostIcon();
    QWidget *largeIcon(int glyph, QWidget *parent) const;
    QPushButton *raisedButton(int glyph, const QString &text, const QString &tooltip, QWidget *parent) const;
    QToolButton *iconButton(int glyph, const QString &tooltip, QWidget *parent) const;
    // Runs a controller operation once the pressed control is off the call stack (the
    // operation may redraw the screen and delete it).
    void act(std::function<QCoro::Task<>(EditorController &)> operation);

    QPointer<EditorController> _controller;
    GlobalController &_global;
    AppProfile _profile;
    AppScaffold *_scaffold;
    bool _wide = false;
    QPointer<QWidget> _titleRow;
    QPointer<DocumentTitle> _title;
    QPointer<ScriptTabBar> _tabBar;
    QPointer<QToolButton> _documentMenuButton;
    QPointer<EditorScriptContent> _scriptContent;
};

} // namespace kestrova

#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QStackedWidget;

namespace kestrova {

class EditorController;
class EditorDocument;
class FindReplacePanel;
class ScriptTabController;
class SlidePanel;

// The script area of the editor screen, bound to one ScriptTabController: one EditorDocument
// per script, made when its tab is first shown and kept while the tab controller lives (so
// each script keeps its cursor, scroll position and undo history across tab switches), with
// two slide panels over it at the right edge: the find-and-replace panel, shown and hidden by
// the toolbar's find button, and the script actions (start the prompter), whose open state
// is kept in the settings.
class EditorScriptContent : public QWidget
{
    Q_OBJECT

public:
    explicit EditorScriptContent(EditorController &controller, QWidget *parent = nullptr);

    // The tab controller this content was built for; a replaced one calls for a new content.
    ScriptTabController *tabController() const;
    EditorDocument *currentDocument() const;
    // Null until the script's tab has been shown.
    EditorDocument *document(int index) const;
    SlidePanel *findReplacePanel() const { return _findReplacePanel; }
    FindReplacePanel *findReplaceForm() const { return _findReplaceForm; }
    SlidePanel *scriptActionsPanel() const { return _scriptActionsPanel; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTab(int index);
    // The pages end where the script-actions panel begins (its grabber alone while it is
    // closed), so the panel never covers line ends or the scroll bar.
    void layoutPages();
    SlidePanel *buildFindReplacePanel();
    SlidePanel *buildScriptActionsPanel();

    QPointer<EditorController> _controller;
    QPointer<ScriptTabController> _tabs;
    QStackedWidget *_pages;
    QList<QPointer<EditorDocument>> _documents;
    FindReplacePanel *_findReplaceForm = nullptr;
    SlidePanel *_findReplacePanel;
    SlidePanel *_scriptActionsPanel;
    int _panelRoom = -1;
};

} // namespace kestrova

#pragma once

#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace kestrova {

class EditorController;
class RichTextController;
class ScriptTabController;
class UniversalDocument;

// The editor's scripts: their tabs, kept in step with the open document's scripts; adding,
// renaming and removing them; the script editors registered under their indexes; and the
// prompter, started at an editor's cursor and handing its position back when it closes.
class EditorScripts : public QObject
{
    Q_OBJECT

public:
    explicit EditorScripts(EditorController &editor);

    ScriptTabController *tabController() const { return _tabController; }
    // New tabs for the open document's scripts with `initialIndex` selected; none without a document.
    void adjustTabController(int initialIndex);
    void disposeTabController();

    QCoro::Task<> addScript();
    QCoro::Task<> renameScript();
    QCoro::Task<> removeScript();
    void handlePropertiesChanged(const QString &key);

    void registerEditor(int scriptIndex, RichTextController *controller);
    // The editor registered under `scriptIndex`, null when none is.
    RichTextController *editor(int scriptIndex) const;

    void startPrompter(const UniversalDocument *document, std::optional<int> offset);
    void syncFromPrompter(int scriptIndex, int offset);

private:
    void _tabControllerListener(int index);
    void _removeScript(int index);

    EditorController &_editor;
    ScriptTabController *_tabController = nullptr;
    QMap<int, QPointer<RichTextController>> _editors;
};

} // namespace kestrova

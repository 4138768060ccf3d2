#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrova {

class EditorController;
class UniversalDocument;
class UniversalScript;

// The editor's documents and their files: the open document, where it came from and what of it
// is unsaved; creating, opening, importing, saving, exporting and closing documents.
class EditorDocumentFiles : public QObject
{
    Q_OBJECT

public:
    explicit EditorDocumentFiles(EditorController &editor);
    ~EditorDocumentFiles() override;

    UniversalDocument *activeDocument() const { return _activeDocument.get(); }
    const std::optional<QString> &activeDocumentPath() const { return _activeDocumentPath; }
    bool documentDirty() const { return _documentDirty; }
    const QHash<QString, bool> &scriptDirtyFlags() const { return _scriptDirtyFlags; }
    bool activeDocumentDirty() const;
    const QString &lastExportName() const { return _lastExportName; }
    const std::optional<QString> &remotePath() const { return _remotePath; }
    const std::optional<QString> &remoteCachePath() const { return _remoteCachePath; }

    QCoro::Task<> newDocument();
    QCoro::Task<> openDocument();
    QCoro::Task<> openDocumentFile(QString path);
    QCoro::Task<> loadDemoDocument(bool templateOnly);
    void launchEaster();
    QCoro::Task<> saveDocument();
    QCoro::Task<> saveAsDocument(std::optional<QString> redirectFromSaveWithFile);
    QCoro::Task<> exportDocument(QString extension);
    QCoro::Task<> closeDocument();
    QCoro::Task<bool> confirmQuit();

    // Asks before unsaved changes are dropped; true when there are none or they may go.
    QCoro::Task<bool> confirmDiscard(QString confirmationKey);
    // Runs `load`; a failure is logged and reported, and answers false.
    static bool guardLoad(const std::function<void()> &load);
    // Opens native JSON `content`, or the file at `path` (imported when it is not native); a
    // failure leaves the open document alone and answers false.
    bool open(std::optional<QString> content, std::optional<QString> path,
              std::optional<QString> remotePath = std::nullopt);
    // The open document is a restored copy of the unsaved changes to `documentPath`: it saves
    // there and is unsaved.
    void keepRestored(std::optional<QString> documentPath);

    // A script's text became different from (or again equal to) its opened or saved text.
    void onScriptTextChanged(const QString &scriptId, bool dirty);
    // A script was added to the open document, clean; or is about to be removed.
    void scriptAdded(const UniversalScript &script);
    void scriptRemoved(const QString &scriptId);
    // A change of the document itself: properties, scripts added, removed or renamed.
    void markDocumentDirty();

private:
    // The remote edition has no local documents; otherwise unsaved changes may be discarded.
    QCoro::Task<bool> _mayOpenLocalDocument();
    QCoro::Task<> _launchEaster();
    // The document becomes the active one, clean, its first or stored script selected.
    void _activate(std::unique_ptr<UniversalDocument> document, std::optional<QString> documentPath,
                   std::optional<QString> remotePath, std::optional<QString> cachePath);
    void _resetActiveDocument(std::optional<QString> cachePath, std::unique_ptr<UniversalDocument> document,
                              std::optional<QString> documentPath, std::optional<QString> remotePath,
                              bool keepDocument = false);
    void _watchScript(const UniversalScript &script);
    QCoro::Task<std::optional<QString>> _savePickFile(std::optional<QString> exportExtension,
                                                      std::optional<QString> redirectFromSaveWithFile);
    // Writes by the path's extension, or the native document whatever the extension when
    // `native`. Never throws: a failure is logged and shown.
    QCoro::Task<> _saveDocument(QString path, bool native = false);

    EditorController &_editor;
    std::unique_ptr<UniversalDocument> _activeDocument;
    std::optional<QString> _activeDocumentPath;
    bool _documentDirty = false;
    QHash<QString, bool> _scriptDirtyFlags;
    QString _lastExportName;
    std::optional<QString> _remotePath;
    std::optional<QString> _remoteCachePath;
};

} // namespace kestrova

/*
 * Keeps a recovery store supplied with the unsaved state of the open document and offers leftover
 * copies back to the user. The store pulls its data through a snapshot function, so it sees the
 * editor as it is at that moment. offerRecovery() goes through the leftovers one question at a
 * time until one is restored.
 */
#include "editor/editorrecovery.h"

#include "app/globalcontroller.h"
#include "document/universaldocument.h"
#include "editor/editorcontroller.h"
#include "editor/editordocumentfiles.h"
#include "editor/recoverystore.h"
#include "files/filehelper.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"

#include <QDir>
#include <QPointer>

namespace kestrova {

EditorRecovery::EditorRecovery(EditorController &editor)
    : _editor(editor)
{
}

EditorRecovery::~EditorRecovery() = default;

RecoveryStore &EditorRecovery::store()
{
    if (!_store) {
        setStore(std::make_unique<RecoveryStore>(
            QDir(GlobalController::documentsDirectory()).filePath(QStringLiteral("recovery"))));
    }
    return *_store;
}

void EditorRecovery::setStore(std::unique_ptr<RecoveryStore> store)
{
    _store = std::move(store);
    // No snapshot is given while there is no document or nothing is unsaved, so a clean document
    // yields no copy. The store must not be null here.
    _store->setSnapshot([this]() -> std::optional<Json> {
        const UniversalDocument *document = _editor.activeDocument();
        if (!document || !_editor.activeDocumentDirty())
            return std::nullopt;
        return document->toJson();
    });
    _store->setDocumentPath(_editor.activeDocumentPath());
}

// Every awaited call is first made into a named task: GCC 12 mishandles temporaries inside a
// co_await expression.
QCoro::Task<> EditorRecovery::offerRecovery()
{
    const QPointer<EditorRecovery> self(this);
    // Unsaved changes of this run come first.
    if (_editor.activeDocumentDirty())
        co_return;
    const QList<RecoveryStore::Copy> copies = store().leftovers();
    for (const RecoveryStore::Copy &copy : copies) {
        const QString question =
            copy.documentPath
                ? AppTranslations::tr(QStringLiteral("editorRecoveryConfirm"),
                                      QStringList(FileHelper::getFilePathAndName(*copy.documentPath).second))
                : AppTranslations::tr(QStringLiteral("editorRecoveryConfirmUntitled"));
        QCoro::Task<std::optional<bool>> confirmation = MiscHelper::showConfirmDialog(question);
        const std::optional<bool> answer = co_await confirmation;
        // The editor may have been destroyed or edited while the dialog was open. Leaving now
        // keeps this copy on disk and the new edits untouched.
        if (!self || _editor.activeDocumentDirty())
            co_return;
        // A copy that cannot be opened is of no use either.
        if (answer != true || !_editor._files->open(copy.document, std::nullopt)) {
            // A dialog closed without an answer counts as a refusal, so that copy is deleted too.
            RecoveryStore::remove(copy);
            continue;
        }
        // Must follow open(), which was given no path: this ties the document to its old path and
        // marks it unsaved again.
        _editor._files->keepRestored(copy.documentPath);
        store().adopt(copy, copy.documentPath);
        _editor.update();
        co_return;
    }
}

} // namespace kestrova

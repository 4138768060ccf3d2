/*
 * Fills the editor's menu with diagnostic actions and carries them out. Actions on a document hold
 * the controller through a QPointer and do nothing once it is gone, while the profile and the two
 * text ciphers need no controller. The coroutines are started detached, so the menu does not wait
 * for them; showText() builds the dialog they use for output. Actions on the active script first
 * go through activeScript(), which checks both the document and the index.
 */
#include "editor/editordevelopermenu.h"

#include "app/asynchelper.h"
#include "app/globalcontroller.h"
#include "editor/editorcontroller.h"
#include "editor/editormenu.h"
#include "editor/richtextcontroller.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"

#include <QCoro/QCoroTimer>
#include <QClipboard>
#include <QGuiApplication>

namespace kestrova {

namespace {

void showError(const QString &text)
{
    MiscHelper::showSnackbar(text, MiscHelperSnackbarTypes::error);
}

void copyToClipboard(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace

void EditorDeveloperMenu::addItems(EditorMenu &menu, EditorController &controller)
{
    const QPointer<EditorController> editor(&controller);
    auto item = [&menu](const QString &text, std::function<void()> action) {
        // The text doubles as the object name, so an item can be found by it.
        menu.addItem(MaterialIcon::bugReport, text, std::move(action))->setObjectName(text);
    };
    menu.addSeparator();
    item(QStringLiteral("DumpDocument"), [editor] {
        if (editor)
            dumpDocument(*editor);
    });
    item(QStringLiteral("LastPrompterDiag"), [editor] {
        if (editor)
            AsyncHelper::detach(lastPrompterDiag(*editor));
    });
    item(QStringLiteral("ShowEditorOffset"), [editor] {
        if (editor)
            showEditorOffset(*editor);
    });
    // The pointer itself is handed over, because loadDemoTemplate() tests it at its start and
    // again after its waits.
    item(QStringLiteral("LoadDemoTemplate"), [editor] { AsyncHelper::detach(loadDemoTemplate(editor)); });
    item(QStringLiteral("GenDemo"), [editor] {
        if (editor)
            genDemo(*editor);
    });
    item(QStringLiteral("ShowProfile"), [] { AsyncHelper::detach(showProfile()); });
    item(QStringLiteral("EncryptString"), [] { AsyncHelper::detach(encryptString()); });
    item(QStringLiteral("DecryptString"), [] { AsyncHelper::detach(decryptString()); });
}

std::optional<int> EditorDeveloperMenu::activeScript(EditorController &controller)
{
    const UniversalDocument *document = controller.activeDocument();
    if (!document) {
        showError(QStringLiteral("activeDocument==null"));
        return std::nullopt;
    }
    const std::optional<int64_t> index = document->activeScriptIndex();
    if (!index) {
        showError(QStringLiteral("activeScriptIndex==null"));
        return std::nullopt;
    }
    // The 64-bit index is checked before it is narrowed to int. With three scripts, 0 to 2 pass,
    // while -1 and 3 give the error.
    if (*index < 0 || *index >= document->scriptCount()) {
        showError(QStringLiteral("activeScriptIndex==outsideBounds"));
        return std::nullopt;
    }
    return int(*index);
}

void EditorDeveloperMenu::dumpDocument(EditorController &controller)
{
    // A returned index also proves that a document is open, so activeDocument() is used here
    // without another null test.
    if (const auto index = activeScript(controller))
        controller.globalController().dumpRichTextDocument(*controller.activeDocument()->script(*index).document());
}

void EditorDeveloperMenu::showEditorOffset(EditorController &controller)
{
    const auto index = activeScript(controller);
    if (!index)
        return;
    try {
        MiscHelper::showSnackbar(QStringLiteral("Editor Cursor Pos: ")
                                 + QString::number(controller.getRichTextController(*index).baseOffset()));
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what())); // the script's page was never shown
    }
}

QCoro::Task<> EditorDeveloperMenu::lastPrompterDiag(EditorController &controller)
{
    const Json &diagnostics = controller.globalController().diagnostics;
    const auto found = diagnostics.find("lastPrompterDiag");
    // The report is copied before the first wait, so the open dialog does not depend on the
    // controller or on later diagnostics. A missing entry shows as null.
    const Json diag = found == diagnostics.end() ? Json(nullptr) : *found;
    QCoro::Task<> shown = showText(dumpJsonQ(diag, 2), true);
    co_await shown;
}

// Closes an open document and waits for that to end, pauses for demoTemplateDelay (500 ms), then
// loads the demo. Without an open document it goes straight to the pause.
QCoro::Task<> EditorDeveloperMenu::loadDemoTemplate(QPointer<EditorController> controller)
{
    if (!controller)
        co_return;
    if (controller->activeDocument()) {
        QCoro::Task<> closing = controller->closeDocument();
        co_await closing;
    }
    QCoro::Task<> pause = QCoro::sleepFor(demoTemplateDelay);
    co_await pause;
    // The controller may have been destroyed during the close or the pause, so it is tested again
    // before use.
    if (!controller)
        co_return;
    QCoro::Task<> loading = controller->loadDemoDocument(true);
    co_await loading;
}

void EditorDeveloperMenu::genDemo(EditorController &controller)
{
    const UniversalDocument *document = controller.activeDocument();
    if (!document) {
        showError(QStringLiteral("activeDocument==null"));
        return;
    }
    copyToClipboard(MiscHelper::encryptString(dumpJsonQ(document->toJson())));
    MiscHelper::showSnackbar(QStringLiteral("GenDemo copied to clipboard"));
}

QCoro::Task<> EditorDeveloperMenu::showProfile()
{
    Json profile = GlobalController::appProfile().toJson();
    // Only this JSON copy is changed, not the profile itself. Both keys must be overwritten before
    // the dump below, or their values would reach the dialog.
    profile["apiKey"] = toStd(mask);
    profile["encryptionKey"] = toStd(mask);
    QCoro::Task<> shown = showText(dumpJsonQ(profile, 2), false);
    co_await shown;
}

QCoro::Task<> EditorDeveloperMenu::encryptString()
{
    QCoro::Task<std::optional<QString>> input = MiscHelper::showInputDialog({}, QStringLiteral("Text"));
    const std::optional<QString> text = co_await input;
    if (!text || text->isEmpty())
        co_return;
    QCoro::Task<> shown = showText(MiscHelper::encryptString(*text), false);
    co_await shown;
}

QCoro::Task<> EditorDeveloperMenu::decryptString()
{
    QCoro::Task<std::optional<QString>> input = MiscHelper::showInputDialog({}, QStringLiteral("Encrypted"));
    const std::optional<QString> text = co_await input;
    if (!text || text->isEmpty())
        co_return;
    // Declared outside the try block because the dialog is awaited after it. A failed decryption
    // ends in the error snackbar, with no dialog.
    QString plain;
    try {
        plain = MiscHelper::decryptString(*text);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
        co_return;
    }
    QCoro::Task<> shown = showText(plain, false);
    co_await shown;
}

// Takes the text by value, because the coroutine keeps running after the caller's arguments may be
// gone. The Copy action holds its own copy and does not call close; the confirm button does.
QCoro::Task<> EditorDeveloperMenu::showText(QString text, bool copyable)
{
    CustomDialogRequest request;
    request.content = DialogContent::plain(text);
    request.textConfirm = AppTranslations::tr(QStringLiteral("ok"));
    request.onConfirm = [](const DialogClose &close) { close(true); };
    if (copyable) {
        request.customActions = {{QStringLiteral("Copy"), [text](const DialogClose &) {
                                      copyToClipboard(text);
                                      MiscHelper::showSnackbar(QStringLiteral("Copied"));
                                  }}};
    }
    QCoro::Task<DialogResult> dialog = MiscHelper::showCustomDialog(std::move(request));
    co_await dialog;
}

} // namespace kestrova

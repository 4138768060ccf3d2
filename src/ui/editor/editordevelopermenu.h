#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

namespace kestrova {

class EditorController;
class EditorMenu;

// The diagnostic items at the end of the editor's document menu while developer mode is on:
// dump the active script, show the prompter's last set-up report, the cursor offset and the
// profile, reload the demo template, encipher the document, encipher and decipher a text.
class EditorDeveloperMenu
{
public:
    static constexpr std::chrono::milliseconds demoTemplateDelay{500};
    // What the profile dialog shows in place of the keys.
    static inline const QString mask = QStringLiteral("********");

    static void addItems(EditorMenu &menu, EditorController &controller);

    static void dumpDocument(EditorController &controller);
    static QCoro::Task<> lastPrompterDiag(EditorController &controller);
    static void showEditorOffset(EditorController &controller);
    static QCoro::Task<> loadDemoTemplate(QPointer<EditorController> controller);
    static void genDemo(EditorController &controller);
    static QCoro::Task<> showProfile();
    static QCoro::Task<> encryptString();
    static QCoro::Task<> decryptString();

private:
    // The active script's index, or an error notice and none.
    static std::optional<int> activeScript(EditorController &controller);
    // A dialog with `text` selectable; "Copy" puts it on the clipboard when `copyable`.
    static QCoro::Task<> showText(QString text, bool copyable);
};

} // namespace kestrova

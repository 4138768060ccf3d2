/*
 * Opens the settings form in a bottom sheet for the active document or its active script. Both
 * entry points choose the properties and pass them to showSheet, which waits for the sheet; each
 * changed key is reported to the controller through a callback.
 */
#include "editor/propertiessheet.h"

#include "editor/editorcontroller.h"
#include "misc/mischelper.h"
#include "settings/settingscontent.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace kestrova {

namespace {

// The sheet's builder holds the shared pointer, so the properties stay alive with it. `scriptName`
// is empty for the document level.
QCoro::Task<> showSheet(EditorController &controller, std::shared_ptr<Properties> properties,
                        std::optional<QString> scriptName)
{
    const QPointer<EditorController> editor(&controller);
    // Inside the callback this pointer is only compared, not followed, so it does no harm if the
    // document is gone by then.
    const UniversalDocument *document = controller.activeDocument();
    SettingsForm::Options options;
    options.scriptName = std::move(scriptName);
    SettingsContent::Style style;
    style.headerSpacing = 12;
    style.rowSpacing = 8;
    BottomSheetRequest request;
    request.content.build = [editor, document, properties, options, style](QWidget *parent, const DialogClose &) {
        auto *content = new SettingsContent(
            properties, options,
            [editor, document](const QString &key) {
                // The sheet edits the document it was opened on; another one may have been
                // opened (a file sent by a controller) while it is up.
                if (editor && editor->activeDocument() == document)
                    editor->handlePropertiesChanged(key);
            },
            style, parent);
        content->setObjectName(QStringLiteral("propertiesSheet"));
        return content;
    };
    co_await MiscHelper::showBottomSheet(std::move(request));
}

} // namespace

QCoro::Task<> PropertiesSheet::showScriptProperties(EditorController &controller)
{
    UniversalDocument *document = controller.activeDocument();
    const std::optional<int> index = document ? document->activeScriptIndexInRange() : std::nullopt;
    // Covers both no document and no active script within range: no sheet opens.
    if (!index)
        co_return;
    const UniversalScript &script = document->script(*index);
    co_await showSheet(controller, script.properties(), script.name());
}

QCoro::Task<> PropertiesSheet::showDocumentProperties(EditorController &controller)
{
    UniversalDocument *document = controller.activeDocument();
    if (!document)
        co_return;
    co_await showSheet(controller, document->properties(), std::nullopt);
}

} // namespace kestrova

#pragma once

#include <QCoro/QCoroTask>

namespace kestrova {

class EditorController;

// The display properties of the open document, or of its active script, in a bottom sheet
// over the editor: the settings screen's form at the document or script level. Every change
// goes to the editor controller, which marks the document changed.
class PropertiesSheet
{
public:
    static QCoro::Task<> showScriptProperties(EditorController &controller);
    static QCoro::Task<> showDocumentProperties(EditorController &controller);
};

} // namespace kestrova

/*
 * Derives a custom dialog's button row from its request, so that ports need not repeat the rules.
 */
#include "misc/dialogport.h"

#include "i18n/apptranslations.h"

namespace kestrova {

QStringList CustomDialogRequest::buttonLabels() const
{
    if (!onConfirm)
        return {};
    QStringList labels;
    for (const DialogAction &action : customActions)
        labels << action.label;
    if (textCancel)
        labels << *textCancel;
    // Confirm comes last, whatever precedes it.
    labels << textConfirm.value_or(AppTranslations::tr(QStringLiteral("ok")));
    return labels;
}

} // namespace kestrova

/*
 * Assembles a dialog request with a help text above a PrompterScreenField and suspends until the
 * dialog is done. The field writes to the settings itself, so no value travels back through the
 * dialog.
 */
#include "settings/prompterscreendialog.h"

#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "settings/prompterscreenfield.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrova {

QCoro::Task<> PrompterScreenDialog::show(GlobalController &controller)
{
    CustomDialogRequest request;
    request.title = AppTranslations::tr(QStringLiteral("prompterScreen"));
    // The controller is captured by reference and used when the content is built, so it must
    // outlive the dialog.
    request.content.build = [&controller](QWidget *parent, const DialogClose &) {
        auto *content = new QWidget(parent);
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(24, 0, 24, 0);
        auto *help = new QLabel(AppTranslations::tr(QStringLiteral("prompterScreenHelperText")), content);
        help->setWordWrap(true);
        column->addWidget(help);
        auto *field = new PrompterScreenField(controller, content);
        help->setBuddy(field);
        column->addWidget(field);
        // The dialog takes the focus when it opens; the field is what the keyboard wants.
        QTimer::singleShot(0, field, [field] { field->setFocus(Qt::PopupFocusReason); });
        return content;
    };
    // The choice is already stored by this time, so confirming closes without a result.
    request.onConfirm = [](const DialogClose &close) { close(std::nullopt); };
    co_await MiscHelper::showCustomDialog(std::move(request));
}

} // namespace kestrova

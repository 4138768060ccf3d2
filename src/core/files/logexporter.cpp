/*
 * Copies the log to a place the user picks: first the save picker, then the read of the log, then
 * FileHelper::saveFile with the raw bytes. The parameters are taken by value because the coroutine
 * still needs the path after the picker has suspended it.
 */
#include "files/logexporter.h"

#include "files/filehelper.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"

#include <QFile>

namespace kestrova {

QCoro::Task<void> LogExporter::exportLog(QString logFilePath, QString appTitle)
{
    const QString title = QStringLiteral("Save Log File name");
    const std::optional<QString> location = co_await FileHelper::saveFilePicker(
        QStringLiteral("log"), appTitle, QStringList(QStringLiteral("log")), title, std::nullopt,
        QStringLiteral("Choose location to save the Log File"), QString(), title);
    if (!location)
        co_return;
    QFile log(logFilePath);
    if (!log.open(QIODevice::ReadOnly)) {
        qCritical("LogExporter: cannot read %s: %s", qPrintable(logFilePath), qPrintable(log.errorString()));
        // saveFile is not reached on this path, so its failure snackbar has to be shown here.
        MiscHelper::showSnackbar(AppTranslations::tr(QStringLiteral("fileDialogErrorSave")),
                                 MiscHelperSnackbarTypes::error);
        co_return;
    }
    // The bytes as they are: a damaged line stays as written.
    co_await FileHelper::saveFile(*location, std::nullopt, log.readAll());
}

} // namespace kestrova

#pragma once

#include "files/filepickerport.h"

#include <QPointer>

class QFileDialog;
class QWidget;

namespace kestrova {

// The desktop file-picker port: the platform's open and save dialogs through QFileDialog
// (native where the platform offers one), modal to the application's window.
class NativeFilePicker : public FilePickerPort
{
public:
    explicit NativeFilePicker(QWidget *window = nullptr);

    Platform platform() const override { return Platform::desktop; }
    QCoro::Task<QStringList> pickFiles(QString title, QStringList allowedExtensions) override;
    QCoro::Task<std::optional<QString>> pickSaveFile(QString title, QStringList allowedExtensions,
                                                     QString proposedName) override;

    // "KVUD, RTF (*.kvud *.rtf)": the filter listing only the allowed extensions.
    static QString nameFilter(const QStringList &allowedExtensions);

private:
    QFileDialog *_createDialog(const QString &title, const QStringList &allowedExtensions);
    // Answers the selected files, empty when the dialog was cancelled or destroyed.
    static QCoro::Task<QStringList> _run(QFileDialog *dialog);

    QPointer<QWidget> _window;
};

} // namespace kestrova

/*
 * Runs file dialogs as coroutines and answers with the chosen paths. Both pick methods build a
 * dialog with _createDialog, set its mode and pass it to _run, which opens it, waits for finished,
 * and disposes of it. Cancelling yields an empty list, which pickSaveFile turns into nullopt.
 */
#include "files/nativefilepicker.h"

#include <QApplication>
#include <QFileDialog>

#include <qcoro/qcorosignal.h>

namespace kestrova {

NativeFilePicker::NativeFilePicker(QWidget *window)
    : _window(window)
{
}

QString NativeFilePicker::nameFilter(const QStringList &allowedExtensions)
{
    QStringList patterns;
    for (const QString &extension : allowedExtensions)
        patterns.append(QStringLiteral("*.") + extension);
    // Only the label is upper-cased; the patterns keep the case they were given.
    return allowedExtensions.join(QStringLiteral(", ")).toUpper() + QStringLiteral(" (") + patterns.join(u' ')
           + u')';
}

QFileDialog *NativeFilePicker::_createDialog(const QString &title, const QStringList &allowedExtensions)
{
    // Without a living window of its own, the picker uses the active one, which may be null and
    // leaves the dialog without a parent.
    QWidget *window = _window ? _window.data() : QApplication::activeWindow();
    auto *dialog = new QFileDialog(window, title);
    dialog->setNameFilter(nameFilter(allowedExtensions));
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

QCoro::Task<QStringList> NativeFilePicker::_run(QFileDialog *dialog)
{
    // Destroying the parent window destroys the dialog too, so after the wait it is reached only
    // through this guard.
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    const int result = co_await qCoro(dialog, &QFileDialog::finished);
    if (!guard)
        co_return QStringList();
    const QStringList files = result == QDialog::Accepted ? guard->selectedFiles() : QStringList();
    // Back to the window it came from, or its keyboard shortcuts would wait for a click.
    if (QWidget *window = guard->parentWidget())
        window->activateWindow();
    // Deleted from the event loop, since the coroutine may resume while the dialog is still
    // emitting its signal.
    guard->deleteLater();
    co_return files;
}

QCoro::Task<QStringList> NativeFilePicker::pickFiles(QString title, QStringList allowedExtensions)
{
    QFileDialog *dialog = _createDialog(title, allowedExtensions);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // This mode allows a single existing file, so the list holds at most one path.
    dialog->setFileMode(QFileDialog::ExistingFile);
    co_return co_await _run(dialog);
}

QCoro::Task<std::optional<QString>> NativeFilePicker::pickSaveFile(QString title, QStringList allowedExtensions,
                                                                   QString proposedName)
{
    QFileDialog *dialog = _createDialog(title, allowedExtensions);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // FileHelper completes the extension and asks about replacing a file itself.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->selectFile(proposedName);
    const QStringList files = co_await _run(dialog);
    if (files.isEmpty())
        co_return std::nullopt;
    co_return files.first();
}

} // namespace kestrova

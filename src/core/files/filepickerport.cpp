/*
 * Supplies the answers of a platform that overrides none of these services. Permission is granted,
 * the pickers answer as if the user had cancelled, and queries, creation and writing report false
 * or none. Reading a document and asking for its name throw instead, since an empty result could
 * pass for a real empty file or name.
 */
#include "files/filepickerport.h"

#include <stdexcept>

namespace kestrova {

namespace {

// Being [[noreturn]], it lets readDocument and displayName end without a return value. The URI in
// the message tells which location was asked for.
[[noreturn]] void unsupported(const QString &uri)
{
    throw std::runtime_error("Unsupported storage-framework location on this platform: " + uri.toStdString());
}

} // namespace

FilePickerPort::~FilePickerPort() = default;

QCoro::Task<bool> FilePickerPort::requestStoragePermission()
{
    co_return true;
}

QCoro::Task<std::optional<QString>> FilePickerPort::pickDirectory(QString)
{
    co_return std::nullopt;
}

void FilePickerPort::clearTemporaryFiles() {}

QCoro::Task<std::optional<QString>> FilePickerPort::pickDocument(QString, QString)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> FilePickerPort::requestDirectoryAccess(QString)
{
    co_return std::nullopt;
}

bool FilePickerPort::documentIsWritable(const QString &)
{
    return false;
}

bool FilePickerPort::hasPersistedAccess(const QString &)
{
    return false;
}

std::optional<QString> FilePickerPort::findFile(const QString &, const QString &)
{
    return std::nullopt;
}

std::optional<QString> FilePickerPort::createFile(const QString &, const QString &, const QString &, const QByteArray &)
{
    return std::nullopt;
}

bool FilePickerPort::writeDocument(const QString &, const QByteArray &)
{
    return false;
}

QByteArray FilePickerPort::readDocument(const QString &uri)
{
    unsupported(uri);
}

QString FilePickerPort::displayName(const QString &uri)
{
    unsupported(uri);
}

} // namespace kestrova

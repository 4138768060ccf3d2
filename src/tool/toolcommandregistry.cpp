/*
 * Holds the table of subcommands, which registrar objects fill before main looks a name up, and
 * the output and file helpers the subcommands share.
 */
#include "toolcommandregistry.h"

#include "common/atomicfile.h"
#include "files/filehelper.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrova {

std::map<QString, ToolCommandRegistry::Entry> &ToolCommandRegistry::commands()
{
    // Built on the first call, so registrars in different source files can run in any order and
    // still find the map ready.
    static std::map<QString, Entry> registry;
    return registry;
}

ToolCommandRegistry::Registrar::Registrar(const QString &name, const QString &usage, ToolCommand run)
{
    // A name registered twice keeps the later entry. The map is sorted, so the usage text lists
    // commands by name.
    commands()[name] = Entry{usage, std::move(run)};
}

void toolPrint(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    // Flushed per call so that a reader on a pipe gets each line as it is printed.
    std::fflush(stdout);
}

void toolPrintError(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
}

UniversalDocument toolReadDocument(const QString &path)
{
    const QByteArray bytes = *FileHelper::openFile(path, true).second;
    // The view borrows the bytes, so they must stay in a local until parsing is done.
    return UniversalDocument::fromJsonText(std::string_view(bytes.constData(), size_t(bytes.size())));
}

int toolActiveScriptIndex(const UniversalDocument &document)
{
    if (document.scriptCount() == 0)
        throw std::runtime_error("Unexpected: the document has no script");
    if (!document.activeScriptIndex())
        return 0;
    // A stored index must name an existing script: 5 in a document of 2 scripts throws instead of
    // falling back to 0.
    if (const std::optional<int> index = document.activeScriptIndexInRange())
        return *index;
    throw std::runtime_error("Unexpected activeScriptIndex: " + std::to_string(*document.activeScriptIndex())
                             + " names no script of the " + std::to_string(document.scriptCount())
                             + " in the document");
}

void toolWriteFile(const QString &path, const QByteArray &bytes)
{
    if (const std::optional<QString> error = AtomicFile::write(path, bytes))
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, *error).toStdString());
}

} // namespace kestrova

#pragma once

#include "document/universaldocument.h"

#include <QStringList>

#include <functional>
#include <map>
#include <string>

namespace kestrova {

// A subcommand receives the arguments after its name and returns the process exit code.
// It writes results to stdout and errors to stderr; exceptions are reported by main.
using ToolCommand = std::function<int(const QStringList &args)>;

class ToolCommandRegistry
{
public:
    struct Entry
    {
        QString usage;
        ToolCommand run;
    };

    static std::map<QString, Entry> &commands();

    // Registers at static-initialisation time: `static const ToolCommandRegistry::Registrar r{...};`
    struct Registrar
    {
        Registrar(const QString &name, const QString &usage, ToolCommand run);
    };
};

// Helpers shared by subcommands.
void toolPrint(const QString &text);      // stdout, with a trailing line feed
void toolPrintError(const QString &text); // stderr, with a trailing line feed
UniversalDocument toolReadDocument(const QString &path); // a native document file; throws std::runtime_error
// The script a command works on: the active one, or the first when the document names none,
// as the editor opens it. Throws std::runtime_error when there is no script or the stored
// index names none.
int toolActiveScriptIndex(const UniversalDocument &document);
void toolWriteFile(const QString &path, const QByteArray &bytes); // throws std::runtime_error

} // namespace kestrova

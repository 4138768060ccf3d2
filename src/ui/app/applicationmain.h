#pragma once

#include <QString>

namespace kestrova {

// The program's start and run, shared by both editions: the command line, the controllers, the
// main window and the event loop. Lives in the library so that each edition's main() is a line.
class ApplicationMain
{
public:
    // `desktopFileName` is the edition's desktop entry id: it lets Wayland compositors and task
    // bars find the edition's name and icon. Answers the exit status.
    static int run(int &argc, char *argv[], const QString &edition, const QString &desktopFileName);
};

} // namespace kestrova

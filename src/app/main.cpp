// Each edition's entry point; the program itself lives in the widgets library.
#include "app/applicationmain.h"

int main(int argc, char *argv[])
{
#if KESTROVA_EDITION_REMOTE
    const auto edition = QStringLiteral("remote");
    const auto desktopFileName = QStringLiteral("io.kestrova.KestrovaRemote");
#else
    const auto edition = QStringLiteral("main");
    const auto desktopFileName = QStringLiteral("io.kestrova.Kestrova");
#endif
    return kestrova::ApplicationMain::run(argc, argv, edition, desktopFileName);
}

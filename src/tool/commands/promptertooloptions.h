#pragma once

#include "command/basecommand.h"
#include "settings/fullscreenmode.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace kestrova {

struct AppSettings;
class PrompterController;

// The arguments shared by the prompter subcommands (layout, simulate).
struct PrompterToolOptions
{
    QString file;
    QSizeF size;
    std::optional<int> script;
    int cursor = -1;
    FullScreenMode frameMode = FullScreenMode::no;
    int frames = 0;
    // Command records with the frame at which each is handled.
    QList<std::pair<BaseCommand, int>> inputs;

    // Reads FILE and the options named in `allowed` (among --width, --height, --script,
    // --cursor, --frame-mode, --frames, --input). Throws std::runtime_error naming the
    // faulty argument.
    static PrompterToolOptions parse(const QStringList &args, const QStringList &allowed);

    // A standalone prompter over the document in `file`, sized to `size`, with the
    // action assignments of `settings` (which must outlive it).
    std::unique_ptr<PrompterController> makeController(const AppSettings &settings) const;
    // The script to lay out: --script, else the document's active script, else 0.
    int scriptIndex(const PrompterController &controller) const;
};

} // namespace kestrova

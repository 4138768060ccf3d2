#pragma once

#include "command/prompteractions.h"
#include "common/json.h"

#include <QByteArray>
#include <QStringList>

namespace kestrova {

// One press of a web page or a control surface: `{"action": NAME}` with a "parameter" for the
// actions that take one. The names are the prompter's action names, plus startPrompter and
// closePrompter.
struct WebCommand
{
    static inline const QString startPrompterName = QStringLiteral("startPrompter");
    static inline const QString closePrompterName = QStringLiteral("closePrompter");

    // True: open the prompter; false: `action` for the open prompter.
    bool startPrompter = false;
    PrompterActions action = PrompterActions::unknown;
    // [index] for the actions that take a parameter, null otherwise.
    Json parameter;

    // Throws std::invalid_argument with one sentence for text that is not such a command.
    static WebCommand fromJson(const QByteArray &text);
    // Every name a command may carry.
    static QStringList actionNames();
};

} // namespace kestrova

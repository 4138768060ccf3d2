#pragma once

#include "command/basecommand.h"
#include "command/prompteractions.h"
#include "common/json.h"
#include "prompter/promptercontroller.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace kestrova {

class PrompterScrollEngine;

// Binds the inputs (assigned keys, panel buttons, bookmark shortcuts, the script menu) to
// the prompter actions and performs those actions on the active script.
class PrompterActionHandler
{
public:
    PrompterActionHandler(PrompterController &controller, PrompterScrollEngine &scrollEngine,
                          PrompterController::AssignedInputs assignedInputs);

    // See PrompterController::processInput.
    std::optional<PrompterActions> processInput(const BaseCommand &command,
                                                const std::optional<QList<PrompterActions>> &allowPerformLocally);
    // Binds the script menu and the close inputs; unless `onlyGlobal`, also the active
    // script's bookmarks and actions, in place of the last script's.
    void registerInputs(bool onlyGlobal);
    QString keyboardShortcutTooltip(PrompterActions action) const;
    // The close action: asks the screen to leave the prompter unless it is closing already.
    void closePrompter(const Json &parameters);

private:
    using Operation = void (PrompterActionHandler::*)(const Json &parameters);

    void _togglePausePrompter(const Json &parameters);
    void _scrollUpPrompter(const Json &parameters);
    void _scrollDownPrompter(const Json &parameters);
    void _changeSpeed(bool downward, const Json &parameters);
    void _skipUpPrompter(const Json &parameters);
    void _skipDownPrompter(const Json &parameters);
    void _toPreviousBookmark(const Json &parameters);
    void _toNextBookmark(const Json &parameters);
    void _toStartPrompter(const Json &parameters);
    void _toEndPrompter(const Json &parameters);
    void _toPreviousScript(const Json &parameters);
    void _toNextScript(const Json &parameters);
    void _toBookmark(const Json &parameters);
    void _toScript(const Json &parameters);
    void _goToBookmark(int index);

    PrompterController &_controller;
    PrompterScrollEngine &_scrollEngine;
    PrompterController::AssignedInputs _assignedInputs;
    std::array<Operation, enumCount<PrompterActions>()> _operations{};
};

} // namespace kestrova

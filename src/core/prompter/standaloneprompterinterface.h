#pragma once

#include "prompter/prompterinterface.h"

namespace kestrova {

class PrompterController;

// The standalone role: this device lays out, scrolls and shows the script by itself.
class StandAlonePrompterInterface : public PrompterInterface
{
public:
    explicit StandAlonePrompterInterface(PrompterController &controller)
        : _controller(controller)
    {
    }

    std::optional<PrompterActions> processInput(const BaseCommand &command) override;
    void toScript(int index) override;
    void jumpToPosition(double pos) override;
    void syncTickValues(bool isPaused, int speedIndex, bool isMoveDownward, double pos) override;
    Json setupScript(int index, const std::optional<Json> &setupScriptResult) override;
    void cleanup() override;
    void onScreenResized() override;

private:
    PrompterController &_controller;
};

} // namespace kestrova

#pragma once

namespace kestrova {

class PrompterController;

// Where the web pages and the control API find the host's prompter, whichever screen or tool runs it.
class WebPrompterPort
{
public:
    virtual ~WebPrompterPort() = default;

    // The open prompter, null while none is open.
    virtual PrompterController *prompter() const = 0;
    // Opens the prompter with the open document's active script, as F5 does; false when there is
    // nothing to open.
    virtual bool startPrompter() = 0;
};

} // namespace kestrova

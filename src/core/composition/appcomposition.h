#pragma once

#include <functional>
#include <memory>

namespace kestrova {

class RemoteManagerService;
class RemotePrompterPort;
class WebPrompterPort;

// The composition root: the one place that knows every feature. It gives the start-up sequence
// its services and each feature route its binding. The program, the tool and the tests install
// it before the first route is entered.
class AppComposition
{
public:
    // Where the host's prompter is reached: by a controller over the link, and by the web pages.
    struct HostPorts
    {
        std::unique_ptr<RemotePrompterPort> prompter;
        std::unique_ptr<WebPrompterPort> web;
    };
    using MakeHostPorts = std::function<HostPorts(RemoteManagerService &remoteManager)>;

    // Safe to call more than once.
    static void install();
    // The host side, registered once: the remote link service and, on its port, the web pages and
    // the control API, each reaching the prompter through the ports `makePorts` gives. The
    // program's start-up composes it with its screens, the tool with its headless host.
    static RemoteManagerService &installHostServices(const MakeHostPorts &makePorts);
};

} // namespace kestrova

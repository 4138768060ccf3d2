/*
 * Connects the program's parts by handing out functions: install() gives the lower layers their
 * logger and error sinks, the start-up sequence its service makers and each route its binding.
 * Little is built at that point, as the lambdas look up or create their objects when they are
 * called. installHostServices() does build at once: it makes the remote service, gives it the
 * prompter port, registers it and then adds the web service that refers to it.
 */
#include "composition/appcomposition.h"

#include "app/apppages.h"
#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "editor/editorbinding.h"
#include "files/filehelper.h"
#include "input/mediaeventservice.h"
#include "input/mediakeychannel.h"
#include "platform/desktopmediakeychannel.h"
#include "platform/screenwakelock.h"
#include "prompter/hostprompterport.h"
#include "prompter/prompterbinding.h"
#include "prompter/promptercontroller.h"
#include "remote/remotemanagerservice.h"
#include "remotescreen/remotebinding.h"
#include "settingsscreen/settingsbinding.h"
#include "web/appwebport.h"
#include "web/webremoteservice.h"

#include <memory>

namespace kestrova {

namespace {

// The logger once start-up made it; the lower floors ask at the moment they write.
AppLogger *readyLogger()
{
    // Null until the logger is ready; appLogger() is asked only after that check.
    return GlobalController::isLoggerReady() ? &GlobalController::appLogger() : nullptr;
}

// Looks the controller up on each call and does not test for registration, so GlobalController
// must be registered before this is used.
const AppSettings &globalSettings()
{
    return ControllerRegistry::instance().find<GlobalController>().appSettings;
}

} // namespace

void AppComposition::install()
{
    // What the lower floors take from the program.
    FileHelper::setLoggerSource(&readyLogger);
    ScreenWakeLock::setLoggerSource(&readyLogger);
    MediaKeyChannel::setErrorSink(&GlobalController::logUnhandledError);
    // The entries are matched by position, so their order must follow that of the context type.
    PrompterController::setContext({
        &readyLogger,
        &GlobalController::logUnhandledAsyncError,
        []() -> Json * {
            // Diagnostics can be asked for before GlobalController is registered; the answer is
            // then null.
            ControllerRegistry &registry = ControllerRegistry::instance();
            return registry.isRegistered<GlobalController>() ? &registry.find<GlobalController>().diagnostics : nullptr;
        },
        [] { return GlobalController::appProfile().profileMode; },
    });

    // The services, in the order the start-up sequence announces them.
    GlobalController::setStartupServices({
        [] {
            // Host mode serves the web pages from whichever screen turns it on.
            installHostServices([](RemoteManagerService &remoteManager) {
                // The prompter port keeps to the service passed in, which at this moment is not in
                // the registry yet.
                return HostPorts{std::make_unique<HostPrompterPort>(remoteManager), std::make_unique<AppWebPort>()};
            });
        },
        [] {
            ControllerRegistry::instance().putIfAbsent<MediaEventService>([] {
                return std::make_unique<MediaEventService>(
                    GlobalController::appLogger(),
                    std::make_unique<DesktopMediaKeyChannel>(GlobalController::appProfile().appTitle,
                                                             &GlobalController::appLogger()));
            });
        },
    });

    // The features, each entered through its route.
    AppPages::bind(AppRoutes::editor, &EditorBinding::dependencies);
    AppPages::bind(AppRoutes::remote, &RemoteBinding::dependencies);
    AppPages::bind(AppRoutes::settings, &SettingsBinding::dependencies);
    // The prompter gets the function and not the settings themselves, so the lookup waits until it
    // asks for them.
    AppPages::bind(AppRoutes::prompter,
                   [](const QString &route) { PrompterBinding::dependencies(route, &globalSettings); });
}

RemoteManagerService &AppComposition::installHostServices(const MakeHostPorts &makePorts)
{
    ControllerRegistry &registry = ControllerRegistry::instance();
    // A second call answers the service already registered and never calls its `makePorts`, so the
    // first caller's ports stay.
    if (registry.isRegistered<RemoteManagerService>())
        return registry.find<RemoteManagerService>();
    auto service = std::make_unique<RemoteManagerService>(GlobalController::appLogger(),
                                                          GlobalController::appProfile().profileMode);
    // The ports need the service, so it is made first and given its prompter port afterwards.
    // Moving the unique_ptr into the registry does not move the object, so references taken here
    // stay valid.
    HostPorts ports = makePorts(*service);
    service->setPrompterPort(std::move(ports.prompter));
    // Registered before the web service is made, because that one takes a reference to it.
    RemoteManagerService &remoteManager = *registry.put(std::move(service));
    registry.put(std::make_unique<WebRemoteService>(remoteManager, std::move(ports.web)));
    return remoteManager;
}

} // namespace kestrova

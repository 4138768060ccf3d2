#include "app/splashcontroller.h"

#include "app/globalcontroller.h"
#include "profile/platformhelper.h"

namespace kestrova {

void SplashController::onReady()
{
    const PackageInfo package = GlobalController::readPackageInfo();
    version = package.version;
    if (PlatformHelper::isNativeMobile())
        version += QStringLiteral(" - ") + package.buildNumber;
    ready = true;
    update();
}

void SplashController::updateProgress(const QString &text, bool spinner)
{
    progressText = text;
    showSpinner = spinner;
    update({progressTextGroup, progressSpinnerGroup});
}

} // namespace kestrova

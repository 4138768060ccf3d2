#include "app/splashcontroller.h"

#include "app/asynchelper.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/navigationport.h"
#include "i18n/apptranslations.h"
#include "input/mediaeventservice.h"
#include "misc/mischelper.h"
#include "profile/platformhelper.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QTimer>

namespace kestrova {

void SplashController::onReady()
{
    const PackageInfo package = GlobalController::readPackageInfo();
    version = package.version;
    if (PlatformHelper::isNativeMobile())
        version += QStringLiteral(" - ") + package.buildNumber;
    ready = true;
    update();
    // The fade-in has started; the fonts load while it runs rather than before the first frame.
    QTimer::singleShot(0, this, &GlobalController::loadFonts);
}

void SplashController::updateProgress(const QString &text, bool spinner)
{
    progressText = text;
    showSpinner = spinner;
    update({progressTextGroup, progressSpinnerGroup});
}

QCoro::Task<> SplashController::onAnimationEnd()
{
    GlobalController &global = ControllerRegistry::instance().find<GlobalController>();
    const QPointer<SplashController> self(this);
    // A named callback: temporaries inside a co_await expression are not safe with GCC 12.
    const GlobalController::Progress progress = [self](const QString &text, bool spinner) {
        if (self)
            self->updateProgress(text, spinner);
    };
    const bool started = co_await global.initialize(progress);
    if (!started)
        co_return;
    // Replacing the splash route disposes of this controller: only locals from here on.
    NavigationPort::instance().offNamed(GlobalController::appProfile().routeAfterSplash);
    co_await QCoro::sleepFor(agreementDelay);
    if (!global.appSettings.eulaAccepted.value_or(false))
        AsyncHelper::detach(showAgreement());
    // Early, so that a platform's permission prompt comes before the first prompter.
    co_await ControllerRegistry::instance().find<MediaEventService>().isAvailable();
}

QCoro::Task<> SplashController::showAgreement()
{
    CustomDialogRequest request;
    request.content = DialogContent::fromMarkdown(MiscHelper::getAssetString(GlobalController::appProfile().eulaName));
    request.title = QString();
    request.textConfirm = AppTranslations::tr(QStringLiteral("eulaAgreeButton"));
    request.barrierDismissible = false;
    request.onConfirm = [](const DialogClose &close) {
        GlobalController &global = ControllerRegistry::instance().find<GlobalController>();
        global.appSettings.eulaAccepted = true;
        try {
            global.persistAppSettings();
        } catch (const std::exception &error) {
            GlobalController::appLogger().e(QString::fromUtf8(error.what()));
        }
        close(true);
    };
    co_await MiscHelper::showCustomDialog(std::move(request));
}

} // namespace kestrova

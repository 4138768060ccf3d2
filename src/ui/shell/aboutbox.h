#pragma once

#include "app/packageinfo.h"
#include "profile/appprofile.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace kestrova {

// The drawer's About box: logo, application name, version, build, legal line and contact
// address, with the change log, the licence notices and the log export. Three taps and a
// long press on "Build: " start the demo run.
class AboutBox
{
public:
    // From closing the box to the change log or the licences it was closed for.
    static constexpr int changeLogDelayMs = 500;
    static constexpr int demoRunDelayMs = 300;

    // Completes once the box is closed; the change log and the licences opened from it
    // return to the box when they close.
    static QCoro::Task<> show(AppProfile profile, PackageInfo package);

private:
    // The box once: the answer it was closed with, none when just closed.
    static QCoro::Task<std::optional<QString>> showOnce(const AppProfile &profile, const PackageInfo &package);
    static QCoro::Task<> runDemo();
};

} // namespace kestrova

#pragma once

#include "app/basecontroller.h"

#include <QCoro/QCoroTask>

#include <chrono>

namespace kestrova {

// The splash screen's state: the version line and the start-up progress.
class SplashController : public BaseController
{
    Q_OBJECT

public:
    static inline const QString progressTextGroup = QStringLiteral("updateProgressTextMarkDirty");
    static inline const QString progressSpinnerGroup = QStringLiteral("updateProgressSpinnerMarkDirty");

    bool ready = false;
    QString version;
    QString progressText;
    bool showSpinner = false;

    // After the first frame: the version text is set and the page fades in.
    void onReady();
    void updateProgress(const QString &text, bool showSpinner = true);
    // After the fade-in: the instance phase, then the editor, then the agreement until it is accepted.
    // A failing step ends the task with its error, leaving the splash as it is.
    QCoro::Task<> onAnimationEnd();

    static constexpr std::chrono::milliseconds fadeInDuration{1500};
    static constexpr std::chrono::milliseconds agreementDelay{500};

private:
    // Not awaited: the editor stays usable behind the modal dialog.
    static QCoro::Task<> showAgreement();
};

} // namespace kestrova

#pragma once

#include "app/basecontroller.h"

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
};

} // namespace kestrova

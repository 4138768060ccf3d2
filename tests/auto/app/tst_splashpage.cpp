/*
 * Opens the real main window on the initial page, catches a frame of the splash while it shows
 * progress, then waits for the editor to take over. The frames are judged by counting dark pixels
 * in the areas where text and logo belong, so small differences in fonts do not matter.
 */
#include "kestrovauitest.h"

#include "app/apppages.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/mainwindow.h"
#include "app/navigationport.h"
#include "app/splashcontroller.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"

#include <QTemporaryDir>

using namespace kestrova;

namespace {

// KESTROVA_SCREENSHOT_DIR keeps the frames for a look by eye.
void keep(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("KESTROVA_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Counts pixels with a grey value below 120 of 255. QRect's bottom() and right() are the last row
// and column inside the area, hence the <= in both loops.
int darkPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) < 120 ? 1 : 0;
    return count;
}

} // namespace

class TestSplashPage : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _dir;

private Q_SLOTS:
    void splashShowsProgressThenTheEditor()
    {
        qputenv("KESTROVA_DATA_DIR", _dir.path().toUtf8());
        GlobalController::staticInitialize(QCoreApplication::arguments(), qEnvironmentVariable("KESTROVA_TEST_EDITION"));
        ControllerRegistry::instance().put(std::make_unique<GlobalController>());
        ScriptedDialogPort dialogs;
        MiscHelper::setDialogPort(&dialogs);

        MainWindow window(GlobalController::appProfile());
        NavigationPort::instance().toNamed(AppPages::initial);
        window.placeOnScreen();
        window.show();
        QCOMPARE(window.size(), MainWindow::initialSize);
        QCOMPARE(window.minimumSize(), QSize(208, 0));
        QCOMPARE(window.windowTitle(), GlobalController::appProfile().appTitle);

        SplashController &splash = ControllerRegistry::instance().find<SplashController>();
        QImage progressFrame;
        QObject context;
        // The frame is grabbed inside the callback, because the next progress text may replace
        // this one before the test looks again.
        splash.watch(&context, [&] {
            if (splash.progressText == QLatin1String("Reading App Settings..."))
                progressFrame = window.grab().toImage();
        }, SplashController::progressTextGroup);

        QTRY_VERIFY_WITH_TIMEOUT(!progressFrame.isNull(), 5000);
        keep(progressFrame, QStringLiteral("splash"));
        // The progress text is drawn near the bottom, the logo in the middle.
        const int h = progressFrame.height();
        // A band of 56 rows that ends 24 above the lower edge; the one for the logo reaches 40
        // rows to either side of the middle.
        QVERIFY(darkPixels(progressFrame, QRect(0, h - 80, progressFrame.width(), 56)) > 50);
        QVERIFY(darkPixels(progressFrame, QRect(0, h / 2 - 40, progressFrame.width(), 80)) > 500);

        QTRY_COMPARE_WITH_TIMEOUT(NavigationPort::instance().currentRoute(), QStringLiteral("/editor"), 5000);
        // Start-up does not wait for the agreement, so its dialog may come after the route has
        // changed.
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.shown.size(), 1, 2000);
        QCOMPARE(window.currentPage()->objectName(), QStringLiteral("/editor"));
        keep(window.grab().toImage(), QStringLiteral("editor"));
        // The port is a local object and must be unset before it goes out of scope.
        MiscHelper::setDialogPort(nullptr);
    }
};

KESTROVA_UI_TEST_MAIN(TestSplashPage)
#include "tst_splashpage.moc"

/*
 * Drives a real SlidePanel, placed in a plain parent widget called the stack, through opening,
 * closing, theming, scrolling and measuring. The tests read the result back from the panel's slide
 * offset, geometry, callbacks and rendered pixels. An offset of 0 means open, and minus the
 * content size means closed. The settings are initialised once before the tests, with their data
 * in a temporary directory, and the tests build their own widgets. Motion is either awaited with
 * the QTRY macros or stepped by hand through the panel's animation object.
 */
#include "kestrovauitest.h"

#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "theme/appthemes.h"
#include "widgets/slidepanel.h"
#include "widgets/slidepanelbutton.h"
#include "widgets/slidepanelgrabber.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVariantAnimation>

#include <cmath>

using namespace kestrova;

class TestSlidePanel : public QObject
{
    Q_OBJECT

private:
    // Held as a member so that the directory outlives the tests using it; it is removed when the
    // test object is destroyed.
    QTemporaryDir _dataDir;

    // A child with a fixed size makes the panel's content size predictable to the pixel. It is
    // created without a parent and handed to the panel.
    static QWidget *fixedChild(QSize size)
    {
        auto *child = new QWidget;
        child->setFixedSize(size);
        return child;
    }

private Q_SLOTS:
    // QtTest runs this slot before the first test. The data directory has to be in the environment
    // before staticInitialize runs, so the order of the two lines matters.
    void initTestCase()
    {
        qputenv("KESTROVA_DATA_DIR", _dataDir.path().toUtf8());
        GlobalController::staticInitialize({}, QStringLiteral("main"));
    }

    void closedOffsetIsMinusContentSize_data()
    {
        QTest::addColumn<Anchor>("anchor");
        QTest::newRow("left") << Anchor::left;
        QTest::newRow("right") << Anchor::right;
        QTest::newRow("top") << Anchor::top;
        QTest::newRow("bottom") << Anchor::bottom;
    }
    // Runs once per anchor. With no margin the panel measures 120 of content plus the grabber's 32
    // along its sliding axis, so an offset of -120 leaves a strip of 32 showing.
    void closedOffsetIsMinusContentSize()
    {
        QFETCH(Anchor, anchor);
        QWidget stack;
        stack.resize(800, 600);
        SlidePanelOptions options;
        options.anchor = anchor;
        options.initiallyOpen = false;
        options.margin = QMargins();
        auto *panel = new SlidePanel({fixedChild(QSize(108, 108))}, options, &stack);
        stack.show();
        // A panel that starts closed is at rest at once, so nothing is awaited here.
        QVERIFY(panel->isCompleted());
        QCOMPARE(panel->contentSize(), 120.0); // child plus the content padding of 6 each side
        QCOMPARE(panel->slideOffset(), -120.0);
        QCOMPARE(panel->chevronAngle(), M_PI);
        // Only the grabber's strip stays inside the stack.
        const QRect visible = panel->geometry().intersected(stack.rect());
        // Left and right panels slide horizontally, so their remaining strip is measured by width;
        // top and bottom panels by height.
        const bool across = anchor == Anchor::left || anchor == Anchor::right;
        QCOMPARE(across ? visible.width() : visible.height(), 32);
    }

    // Toggling from code moves the panel without calling onToggled, while a tap on the grabber
    // moves it and reports the new state.
    void toggleDoesNotReportAndGrabberTapDoes()
    {
        QWidget stack;
        stack.resize(800, 600);
        QList<bool> toggles;
        SlidePanelOptions options;
        options.hideGrabberWhenClosed = true;
        options.onToggled = [&toggles](bool open) { toggles << open; };
        auto *panel = new SlidePanel({new SlidePanelButton(QStringLiteral("Top"), MaterialIcon::arrowUpward)}, options, &stack);
        stack.show();
        QCOMPARE(panel->slideOffset(), 0.0);
        QVERIFY(!panel->isGrabberHidden());

        panel->togglePanelVisible();
        QTRY_VERIFY(panel->isCompleted());
        QCOMPARE(panel->slideOffset(), -panel->contentSize());
        QVERIFY(toggles.isEmpty());
        QVERIFY(!panel->isGrabberHidden()); // togglePanelVisible leaves the grabber alone

        // Emitting the signal takes the tap's path without a mouse. The callback runs before the
        // emit returns, so the list is compared without waiting.
        Q_EMIT panel->grabber()->tapped();
        QCOMPARE(toggles, QList<bool>{true});
        // The panel must be fully open, at animation value 0, before the next tap starts closing
        // it.
        QTRY_COMPARE(panel->animationValue(), 0.0);
        Q_EMIT panel->grabber()->tapped();
        QCOMPARE(toggles, (QList<bool>{true, false}));
        // The grabber is hidden as soon as the closing tap is handled, not when the motion ends,
        // hence this check comes before the wait.
        QVERIFY(panel->isGrabberHidden());
        QTRY_VERIFY(panel->isCompleted());
    }

    void reversingMidwayStartsFromWhereThePanelIs()
    {
        QWidget stack;
        stack.resize(800, 600);
        SlidePanelOptions options;
        options.initiallyOpen = false;
        options.margin = QMargins();
        auto *panel = new SlidePanel({fixedChild(QSize(108, 108))}, options, &stack);
        stack.show();
        QVERIFY(panel->isCompleted());
        // The panel's own motion, stepped by hand.
        auto *motion = panel->findChild<QVariantAnimation *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(motion);
        Q_EMIT panel->grabber()->tapped(); // opening
        // Pausing takes the motion off the clock, so the position depends on setCurrentTime and
        // not on the speed of the machine.
        motion->pause();
        motion->setCurrentTime(40);
        const double midway = panel->slideOffset();
        // The whole travel is from -120 to 0. Staying at least 10 away from both ends proves the
        // panel is really midway.
        QVERIFY2(midway > -110.0 && midway < -10.0, qPrintable(QString::number(midway)));
        Q_EMIT panel->grabber()->tapped(); // closing again from there
        motion->pause();
        motion->setCurrentTime(1);
        // One millisecond after the reversal the panel may have moved by 4 at most: from -60 it
        // must lie between -64 and -60. A motion restarted from the open end would be near 0 and
        // fail.
        QVERIFY2(std::abs(panel->slideOffset() - midway) <= 4.0, qPrintable(QString::number(panel->slideOffset())));
        QVERIFY(panel->slideOffset() <= midway);
        // A paused animation does not finish by itself, so it has to run again before completion
        // is awaited.
        motion->resume();
        QTRY_VERIFY(panel->isCompleted());
        QCOMPARE(panel->slideOffset(), -120.0);
        QCOMPARE(panel->chevronAngle(), M_PI);
    }

    // The widgets are built under one theme and must follow a change to another. Green calls for
    // light foregrounds and yellow for dark ones, which the count of dark pixels tells apart.
    void followsTheApplicationTheme()
    {
        GlobalController &global = *ControllerRegistry::instance().put(std::make_unique<GlobalController>());
        global.changeTheme(AppThemeName::green, ThemeMode::light, false);
        QWidget stack;
        stack.resize(400, 400);
        auto *button = new SlidePanelButton(QStringLiteral("Top"), MaterialIcon::arrowUpward);
        auto *panel = new SlidePanel({button}, SlidePanelOptions(), &stack);
        stack.show();
        // Opaque, nearly black pixels: the chevron and the button's icon and label on a light primary.
        const auto darkPixels = [](const QImage &image) {
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    count += image.pixelColor(x, y).alpha() > 200 && qGray(image.pixel(x, y)) < 60 ? 1 : 0;
            return count;
        };
        QImage grabber = panel->grabber()->grab().toImage();
        QCOMPARE(grabber.pixelColor(2, 2), AppThemes::getBaseColor(AppThemeName::green, AppThemeColorType::normal));
        QCOMPARE(darkPixels(grabber), 0);
        QCOMPARE(darkPixels(button->grab().toImage()), 0);

        global.changeTheme(AppThemeName::yellow, ThemeMode::light, false);
        // grab() renders the widget on the spot, so the new colours show without waiting for a
        // paint event.
        grabber = panel->grabber()->grab().toImage();
        QCOMPARE(grabber.pixelColor(2, 2), AppThemes::getBaseColor(AppThemeName::yellow, AppThemeColorType::normal));
        // A threshold instead of an exact count leaves room for differences in fonts and
        // antialiasing.
        QVERIFY(darkPixels(grabber) > 20);
        QVERIFY(darkPixels(button->grab().toImage()) > 20);
        // Removes the controller registered above, so that the tests after this one run without
        // it.
        ControllerRegistry::instance().clear();
    }

    void grabberAlwaysHidden()
    {
        QWidget stack;
        stack.resize(400, 400);
        SlidePanelOptions options;
        options.grabberAlwaysHidden = true;
        auto *panel = new SlidePanel({fixedChild(QSize(50, 50))}, options, &stack);
        stack.show();
        QVERIFY(panel->isGrabberHidden());
        // Hiding the grabber is not enough: mouse events must also pass through it to whatever
        // lies beneath.
        QVERIFY(panel->grabber()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // A side panel taller than its stack scrolls, and its scroll bar takes no width from the
    // buttons' labels, whether the stack is short from the start or becomes short later.
    void scrollBarLeavesTheButtonsTheirWidth_data()
    {
        QTest::addColumn<bool>("shortFromTheStart");
        QTest::newRow("short from the start") << true;
        QTest::newRow("resized short") << false;
    }
    void scrollBarLeavesTheButtonsTheirWidth()
    {
        QFETCH(bool, shortFromTheStart);
        QWidget stack;
        // Taller than a scroll area's own size hint, shorter than the eight buttons.
        stack.resize(800, shortFromTheStart ? 450 : 900);
        SlidePanelOptions options;
        options.anchor = Anchor::right;
        options.scrollable = true;
        QList<QWidget *> buttons;
        for (const QString &label : {"Skip Up", "Skip Down", "Top Script", "Bottom Script", "Prev Bookmark",
                                     "Next Bookmark", "Prev Script", "Next Script"})
            buttons << new SlidePanelButton(label, MaterialIcon::add);
        auto *panel = new SlidePanel(buttons, options, &stack);
        stack.show();
        // The first layout has to happen at the tall size, or the second row would test the same
        // case as the first.
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
        if (!shortFromTheStart)
            stack.resize(800, 450);
        QTRY_VERIFY(panel->height() <= 450);
        const QWidget *viewport = panel->findChild<QScrollArea *>()->viewport();
        QTRY_VERIFY(panel->findChild<QScrollArea *>()->verticalScrollBar()->isVisible());
        for (QWidget *button : std::as_const(buttons)) {
            QVERIFY(button->width() >= button->sizeHint().width());
            // Nothing of a button lies under the scroll bar, beyond the viewport's right edge.
            const int right = button->mapTo(viewport, QPoint(button->width(), 0)).x();
            QTRY_VERIFY2(right <= viewport->width(),
                         qPrintable(QStringLiteral("%1 > %2").arg(right).arg(viewport->width())));
        }
    }

    void sizeMeasuredOnce()
    {
        QWidget stack;
        stack.resize(400, 400);
        QList<double> sizes;
        SlidePanelOptions options;
        options.anchor = Anchor::bottom;
        options.margin = QMargins();
        options.onSizeMeasured = [&sizes](double size) { sizes << size; };
        new SlidePanel({fixedChild(QSize(50, 38))}, options, &stack);
        stack.show();
        // The bottom panel is measured by height: 38 for the child, 6 of padding on both sides and
        // 32 for the grabber, 82 in total.
        QTRY_COMPARE(sizes, QList<double>{50.0 + 32.0});
        stack.hide();
        stack.show();
        // Gives a second report, if one were queued by showing again, the time to arrive before
        // the count is checked.
        QTest::qWait(10);
        QCOMPARE(sizes.size(), 1);
    }

    void buttonTapDownReplacesTap()
    {
        SlidePanelButton button(QStringLiteral("Bookmarks"), MaterialIcon::info);
        int taps = 0;
        QPoint down;
        button.onTap = [&taps] { ++taps; };
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(taps, 1);
        // Once onTapDown is set, a click goes to it alone, so the tap count stays at 1. The
        // callback receives global coordinates, as a popup's position would need.
        button.onTapDown = [&down](const QPoint &at) { down = at; };
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 6));
        QCOMPARE(taps, 1);
        QCOMPARE(down, button.mapToGlobal(QPoint(5, 6)));
    }
};

KESTROVA_UI_TEST_MAIN(TestSlidePanel)
#include "tst_slidepanel.moc"

#include "kestrovauitest.h"

#include "widgets/slidepanel.h"
#include "widgets/slidepanelbutton.h"
#include "widgets/slidepanelgrabber.h"

using namespace kestrova;

class TestSlidePanel : public QObject
{
    Q_OBJECT

private:
    static QWidget *fixedChild(QSize size)
    {
        auto *child = new QWidget;
        child->setFixedSize(size);
        return child;
    }

private Q_SLOTS:
    void closedOffsetIsMinusContentSize_data()
    {
        QTest::addColumn<Anchor>("anchor");
        QTest::newRow("left") << Anchor::left;
        QTest::newRow("right") << Anchor::right;
        QTest::newRow("top") << Anchor::top;
        QTest::newRow("bottom") << Anchor::bottom;
    }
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
        QVERIFY(panel->isCompleted());
        QCOMPARE(panel->contentSize(), 120.0); // child plus the content padding of 6 each side
        QCOMPARE(panel->slideOffset(), -120.0);
        QCOMPARE(panel->chevronAngle(), M_PI);
        // Only the grabber's strip stays inside the stack.
        const QRect visible = panel->geometry().intersected(stack.rect());
        const bool across = anchor == Anchor::left || anchor == Anchor::right;
        QCOMPARE(across ? visible.width() : visible.height(), 32);
    }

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

        Q_EMIT panel->grabber()->tapped();
        QCOMPARE(toggles, QList<bool>{true});
        QTRY_COMPARE(panel->animationValue(), 0.0);
        Q_EMIT panel->grabber()->tapped();
        QCOMPARE(toggles, (QList<bool>{true, false}));
        QVERIFY(panel->isGrabberHidden());
        QTRY_VERIFY(panel->isCompleted());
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
        QVERIFY(panel->grabber()->testAttribute(Qt::WA_TransparentForMouseEvents));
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
        QTRY_COMPARE(sizes, QList<double>{50.0 + 32.0});
        stack.hide();
        stack.show();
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
        button.onTapDown = [&down](const QPoint &at) { down = at; };
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 6));
        QCOMPARE(taps, 1);
        QCOMPARE(down, button.mapToGlobal(QPoint(5, 6)));
    }
};

KESTROVA_UI_TEST_MAIN(TestSlidePanel)
#include "tst_slidepanel.moc"

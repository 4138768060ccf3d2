// Keys and pointer input through real widgets, as the prompter screen receives them.
#include "kestrovauitest.h"

#include "command/keyboardinputcommand.h"
#include "command/logicalkeys.h"
#include "input/customgesturelistener.h"
#include "input/customshortcutmanager.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>

using namespace kestrova;

Q_DECLARE_METATYPE(QList<qreal>)

namespace {

// Pointer input enters at the window as the platform delivers it (fractional positions
// included), so that Qt picks the receiving widget, grabs the mouse on press and propagates
// what a child leaves.
void sendMouse(QWidget *window, QEvent::Type type, QPointF position, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    static int timestamp = 0;
    timestamp += 1000; // far apart: never a double click
    qt_handleMouseEvent(window->windowHandle(), position, window->mapToGlobal(position), buttons, button, type,
                        Qt::NoModifier, timestamp);
}

// Straight into the listener's event handling: Qt 6.4 rounds positions to whole pixels when it
// delivers mouse events (QApplication::notify), and the drag threshold is checked with fractions.
void deliverMouse(QWidget *widget, QEvent::Type type, QPointF position, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    const QPointF global = QPointF(widget->mapToGlobal(QPoint(0, 0))) + position;
    QMouseEvent event(type, position, global, button, buttons, Qt::NoModifier);
    static_cast<QObject *>(widget)->event(&event);
}

void sendWheel(QWidget *window, QPoint pixelDelta, QPoint angleDelta)
{
    const QPointF position(100, 100);
    QWheelEvent event(position, window->mapToGlobal(position), pixelDelta, angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Only wheel events from the platform travel from child to parent (sendEvent would make it
    // a synthesized one).
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::instance()->notify(window->windowHandle(), &event);
}

} // namespace

class TestInputSources : public QObject
{
    Q_OBJECT

    // A window whose whole area is a gesture listener around a plain view holding one button.
    struct GestureWindow
    {
        QWidget window;
        QWidget *view = new QWidget;
        QPushButton *button = new QPushButton(QStringLiteral("Close"), view);
        CustomGestureListener *listener;
        QList<InputGestureTypes> reported;

        GestureWindow()
        {
            listener = new CustomGestureListener(
                view, CustomGestureListener::Callbacks::forAll([this](InputGestureTypes type) { reported.append(type); }));
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(listener);
            button->setGeometry(300, 300, 80, 30);
            window.resize(400, 400);
            window.show();
        }
    };

    struct KeyScope
    {
        QWidget window;
        QWidget *scope = new QWidget;
        QLineEdit *field = new QLineEdit(scope);
        QLineEdit *outside = new QLineEdit;
        QAction *save = new QAction(&window);
        QList<std::optional<KeyboardInputCommand>> keys;
        int saves = 0;
        int keyDowns = 0;

        KeyScope()
        {
            auto *layout = new QVBoxLayout(&window);
            layout->addWidget(scope);
            layout->addWidget(outside);
            save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
            save->setShortcutContext(Qt::WindowShortcut);
            window.addAction(save);
            QObject::connect(save, &QAction::triggered, &window, [this] { ++saves; });
            new CustomShortcutManager(scope, [this](QWidget *, const QKeyEvent &event) {
                ++keyDowns;
                const std::optional<KeyboardInputCommand> key = KeyboardInputCommand::fromKeyEvent(event);
                // Modifier keys go down on their own too; the prompter finds no action for them.
                if (key && !LogicalKeys::isModifier(key->logicalKeyId()))
                    keys.append(key);
            });
            window.show();
            window.activateWindow();
            field->setFocus();
        }
    };

private Q_SLOTS:
    void keyDownsReachTheCallbackAndNoKeyPassesTheScope()
    {
        KeyScope k;
        QVERIFY(QTest::qWaitForWindowActive(&k.window));
        QTest::keyClick(k.field, Qt::Key_Exclam, Qt::ShiftModifier);
        QTest::keyClick(k.field, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(k.field, Qt::Key_Up);
        QCOMPARE(k.keys.size(), 3);
        QCOMPARE(k.keyDowns, 5); // Shift and Control too
        QCOMPARE(BaseCommand(*k.keys[0]), BaseCommand(KeyboardInputCommand('1', false, true, false)));
        QCOMPARE(k.keys[0]->getKeyLabel(), QStringLiteral("Shift-1"));
        QCOMPARE(BaseCommand(*k.keys[1]), BaseCommand(KeyboardInputCommand('s', true, false, false)));
        QCOMPARE(k.keys[2]->getKeyLabel(), QStringLiteral("Arrow Up"));
        // The focused field inside the scope never saw a key, and the window's shortcut never fired.
        QCOMPARE(k.field->text(), QString());
        QCOMPARE(k.saves, 0);

        // Outside the scope keys behave as usual.
        k.outside->setFocus();
        QTest::keyClick(k.outside, Qt::Key_B);
        QTest::keyClick(k.outside, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(k.outside->text(), QStringLiteral("b"));
        QCOMPARE(k.saves, 1);
        QCOMPARE(k.keys.size(), 3);
    }

    void aHeldKeyRepeatsAndItsReleaseDoesNothing()
    {
        KeyScope k;
        QVERIFY(QTest::qWaitForWindowActive(&k.window));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QVERIFY(QApplication::sendEvent(k.field, &press));
        QVERIFY(QApplication::sendEvent(k.field, &repeat));
        QVERIFY(QApplication::sendEvent(k.field, &repeat));
        QCOMPARE(k.keys.size(), 3);
        // Handled, yet not reported.
        QVERIFY(QApplication::sendEvent(k.field, &release));
        QCOMPARE(k.keys.size(), 3);
    }

    void drags_data()
    {
        QTest::addColumn<QList<qreal>>("moves");
        QTest::addColumn<QList<InputGestureTypes>>("expected");
        const auto up = InputGestureTypes::gestureUp;
        const auto down = InputGestureTypes::gestureDown;
        // A press that barely moved is still a tap on release.
        const auto tap = InputGestureTypes::tap;
        QTest::newRow("exactly 3 down") << QList<qreal>{3} << QList<InputGestureTypes>{tap};
        QTest::newRow("exactly 3 up") << QList<qreal>{-3} << QList<InputGestureTypes>{tap};
        QTest::newRow("3.5 down") << QList<qreal>{3.5} << QList<InputGestureTypes>{down};
        QTest::newRow("3.5 up") << QList<qreal>{-3.5} << QList<InputGestureTypes>{up};
        QTest::newRow("fast swipe up") << QList<qreal>{-8, -12, -20, -1} << QList<InputGestureTypes>{up, up, up};
        QTest::newRow("slow drag reports nothing, no tap") << QList<qreal>{2, 2, 2, 2, 2, 2, 2} << QList<InputGestureTypes>{};
        QTest::newRow("no move: tap") << QList<qreal>{} << QList<InputGestureTypes>{tap};
    }
    void drags()
    {
        QFETCH(QList<qreal>, moves);
        QFETCH(QList<InputGestureTypes>, expected);
        GestureWindow g;
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));
        QPointF position(100, 100);
        deliverMouse(g.listener, QEvent::MouseButtonPress, position, Qt::LeftButton, Qt::LeftButton);
        for (const qreal move : moves) {
            position.ry() += move;
            deliverMouse(g.listener, QEvent::MouseMove, position, Qt::NoButton, Qt::LeftButton);
        }
        // The tap is reported on release, never on press.
        if (moves.isEmpty())
            QVERIFY(g.reported.isEmpty());
        deliverMouse(g.listener, QEvent::MouseButtonRelease, position, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(g.reported, expected);
    }

    // The same through the platform's path in whole pixels: the listener gets the moves that
    // the view under the pointer leaves, and keeps them for the whole drag.
    void dragThroughTheWindow()
    {
        GestureWindow g;
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));
        sendMouse(&g.window, QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton, Qt::LeftButton);
        for (const qreal y : {104.0, 107.0, 103.0, 350.0})
            sendMouse(&g.window, QEvent::MouseMove, QPointF(100, y), Qt::NoButton, Qt::LeftButton);
        sendMouse(&g.window, QEvent::MouseButtonRelease, QPointF(100, 350), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(g.reported, QList<InputGestureTypes>({InputGestureTypes::gestureDown, InputGestureTypes::gestureUp,
                                                       InputGestureTypes::gestureDown}));
    }

    // A quick second tap arrives as a double click: it is a tap all the same.
    void doubleTapIsTwoTaps()
    {
        GestureWindow g;
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));
        const QPointF at(100, 100);
        ulong timestamp = 1u << 30;
        for (int i = 0; i < 2; ++i) {
            qt_handleMouseEvent(g.window.windowHandle(), at, g.window.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                                QEvent::MouseButtonPress, Qt::NoModifier, timestamp += 50);
            qt_handleMouseEvent(g.window.windowHandle(), at, g.window.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                                QEvent::MouseButtonRelease, Qt::NoModifier, timestamp += 50);
        }
        QCOMPARE(g.reported, QList<InputGestureTypes>({InputGestureTypes::tap, InputGestureTypes::tap}));
    }

    void buttons()
    {
        GestureWindow g;
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));
        sendMouse(&g.window, QEvent::MouseButtonPress, QPointF(50, 50), Qt::RightButton, Qt::RightButton);
        sendMouse(&g.window, QEvent::MouseButtonRelease, QPointF(50, 50), Qt::RightButton, Qt::NoButton);
        QCOMPARE(g.reported, QList<InputGestureTypes>{InputGestureTypes::secondaryTap});
        // The middle button reports as it goes down.
        sendMouse(&g.window, QEvent::MouseButtonPress, QPointF(50, 50), Qt::MiddleButton, Qt::MiddleButton);
        QCOMPARE(g.reported, QList<InputGestureTypes>({InputGestureTypes::secondaryTap, InputGestureTypes::tertiaryTap}));
        sendMouse(&g.window, QEvent::MouseButtonRelease, QPointF(50, 50), Qt::MiddleButton, Qt::NoButton);
        QCOMPARE(g.reported.size(), 2);
        // A button inside the view keeps its click.
        QSignalSpy clicked(g.button, &QPushButton::clicked);
        sendMouse(&g.window, QEvent::MouseButtonPress, QPointF(340, 315), Qt::LeftButton, Qt::LeftButton);
        sendMouse(&g.window, QEvent::MouseButtonRelease, QPointF(340, 315), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(g.reported.size(), 2);
    }

    void wheel_data()
    {
        QTest::addColumn<QPoint>("pixelDelta");
        QTest::addColumn<QPoint>("angleDelta");
        QTest::addColumn<QList<InputGestureTypes>>("expected");
        const auto up = QList<InputGestureTypes>{InputGestureTypes::scrollWheelUp};
        const auto down = QList<InputGestureTypes>{InputGestureTypes::scrollWheelDown};
        QTest::newRow("rolled towards the user") << QPoint() << QPoint(0, -120) << up;
        QTest::newRow("rolled away") << QPoint() << QPoint(0, 120) << down;
        QTest::newRow("horizontal only") << QPoint() << QPoint(120, 0) << down;
        QTest::newRow("touchpad towards the end") << QPoint(0, -14) << QPoint(0, -112) << up;
        QTest::newRow("touchpad towards the start") << QPoint(0, 9) << QPoint(0, 72) << down;
        QTest::newRow("no movement") << QPoint() << QPoint() << QList<InputGestureTypes>{};
    }
    void wheel()
    {
        QFETCH(QPoint, pixelDelta);
        QFETCH(QPoint, angleDelta);
        QFETCH(QList<InputGestureTypes>, expected);
        GestureWindow g;
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));
        sendWheel(&g.window, pixelDelta, angleDelta);
        QCOMPARE(g.reported, expected);
    }
};

KESTROVA_UI_TEST_MAIN(TestInputSources)
#include "tst_inputsources.moc"

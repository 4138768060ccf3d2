/*
 * Drives the remote control panel with real mouse clicks over a live prompter and checks what it
 * sends, what it shows and how it lays itself out. A click makes the panel issue a command, which
 * the fixture records and hands to the controller. The resulting pause flag then comes back to the
 * panel's pause button. On a controller that flag changes only with the scroll values from the
 * host. The other tests compare widget geometry at sizes on both sides of the layout's limits.
 */
#include "kestrovauitest.h"
#include "prompter/prompterfixture.h"

#include "i18n/apptranslations.h"
#include "input/testlog.h"
#include "remote/remotemanagerservice.h"
#include "prompter/remotebutton.h"
#include "prompter/remotepanel.h"

#include <QLabel>

using namespace kestrova;
using namespace kestrova::fixture;

// QTest hands data columns over as QVariant, which needs the enum as a known metatype.
Q_DECLARE_METATYPE(kestrova::PrompterActions)

namespace {

Options withMode(PrompterModes mode)
{
    Options options;
    options.mode = mode;
    return options;
}

// A prompter with a panel over it whose presses go straight to the controller, as on the screen.
struct PanelFixture
{
    // The prompter is started before the panel is built on its controller. The size is set before
    // the panel is shown, so the layout under test is the one for that size.
    explicit PanelFixture(const QSize &size, bool alignEnd = false, PrompterModes mode = PrompterModes::standAlone)
        : prompter({linesContent({QStringLiteral("one"), QStringLiteral("two")})}, withMode(mode))
    {
        prompter.start();
        panel = std::make_unique<RemotePanel>(
            *prompter.controller,
            [this, alignEnd](bool remoteLayoutShown) {
                controlBoxAskedWith = remoteLayoutShown;
                closeButton = new QLabel(QStringLiteral("close"));
                return RemotePanel::ControlBox{{closeButton}, alignEnd};
            },
            [this](const PanelInputCommand &command) {
                // The command is recorded before the controller acts on it, so the list holds
                // exactly what the panel sent, in order.
                commands.append(command);
                prompter.controller->handleInput(command);
            });
        panel->resize(size);
        panel->show();
    }

    // Clicks the widget that really lies under `button`'s symbol, as a user would.
    void clickSymbol(RemoteButton *button)
    {
        const QPoint point = button->mapTo(panel.get(), button->iconRect().center().toPoint());
        QWidget *target = panel->childAt(point);
        // childAt returns the topmost widget at the point, so anything lying over the symbol fails
        // here. The helper then returns without a click, and the caller's own check of the
        // commands fails as well.
        QCOMPARE(target, button);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(panel.get(), point));
    }

    // Members are destroyed in reverse order. The prompter has to stay declared before the panel,
    // because the panel holds a reference to its controller.
    Prompter prompter;
    std::unique_ptr<RemotePanel> panel;
    QList<PanelInputCommand> commands;
    // Stays empty until the panel asks for its control box, which tells "not asked" apart from
    // "asked with false".
    std::optional<bool> controlBoxAskedWith;
    QLabel *closeButton = nullptr;
};

// The panel must offer a button for each of these actions in both layouts. With two sizes, that
// makes 22 rows in the test that clicks them.
const QList<PrompterActions> panelActions{
    PrompterActions::scrollDown,     PrompterActions::scrollUp,         PrompterActions::skipDown,
    PrompterActions::skipUp,         PrompterActions::togglePause,      PrompterActions::toStart,
    PrompterActions::toEnd,          PrompterActions::previousScript,   PrompterActions::nextScript,
    PrompterActions::previousBookmark, PrompterActions::nextBookmark};

// The pause button's label, symbol and colour for the pause flag.
void verifyPauseFace(const RemoteButton *pause, bool paused)
{
    // The face names what a press will do, not the present state: a paused prompter shows a green
    // "Start", a running one a red "Pause".
    QCOMPARE(pause->glyph(), paused ? MaterialIcon::playArrow : MaterialIcon::pause);
    QCOMPARE(pause->text(), paused ? QStringLiteral("Start") : QStringLiteral("Pause"));
    QCOMPARE(pause->iconColor(), paused ? QColor(0x66, 0xBB, 0x6A) : QColor(0xEF, 0x53, 0x50));
}

// Centred to within the pixel that odd sizes leave over.
bool centredOver(const QRect &inner, const QRect &outer)
{
    // QRect::center() rounds to whole pixels, so the centres are taken as QRectF. A width of 100
    // inside 101 is off by 0.5 and passes.
    return (QRectF(inner).center() - QRectF(outer).center()).manhattanLength() <= 1.0;
}

} // namespace

class TestRemotePanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The pause labels are compared as English words, so the locale is fixed before the first
        // test instead of being taken from the machine.
        AppTranslations::setCurrentLocale(QStringLiteral("en"), QStringLiteral("US"));
    }

    void eachButtonSendsItsCommand_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<PrompterActions>("action");
        // The first size gives the wide layout and the second the narrow one.
        for (const QSize size : {QSize(1920, 1080), QSize(800, 1280)}) {
            for (const PrompterActions action : panelActions) {
                const QString name = QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(int(action));
                QTest::newRow(qPrintable(name)) << size << action;
            }
        }
    }

    void eachButtonSendsItsCommand()
    {
        QFETCH(QSize, size);
        QFETCH(PrompterActions, action);
        PanelFixture fixture(size);
        RemoteButton *button = fixture.panel->button(action);
        QVERIFY(button);
        QVERIFY(button->isVisible());
        fixture.clickSymbol(button);
        // The list must hold this one command, so a press that is sent twice or reaches a
        // neighbouring button as well fails too.
        QCOMPARE(fixture.commands, QList<PanelInputCommand>{PanelInputCommand(action)});
        QVERIFY(fixture.commands.constFirst().parameter().is_null());
    }

    // The ring around the face is drawn by the button itself, so a press on it has to count as a
    // press on the button and not fall through to what lies behind.
    void pauseRingIsPartOfThePauseButton()
    {
        PanelFixture fixture(QSize(1920, 1080));
        RemoteButton *pause = fixture.panel->button(PrompterActions::togglePause);
        const QRectF face = pause->faceRect();
        // Halfway between the face's left edge and the ring's.
        const QPoint ring = pause->mapTo(fixture.panel.get(), QPoint(int(face.left()) - 64, int(face.center().y())));
        QWidget *target = fixture.panel->childAt(ring);
        QCOMPARE(target, pause);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(fixture.panel.get(), ring));
        QCOMPARE(fixture.commands, QList<PanelInputCommand>{PanelInputCommand(PrompterActions::togglePause)});
    }

    // Goes through the ways the flag can change on a stand-alone prompter. Each time, the flag
    // itself and the button's face are both checked, so a face that lags behind is told apart from
    // a flag that did not change.
    void pauseFaceFollowsThePauseFlag()
    {
        PanelFixture fixture(QSize(1920, 1080));
        RemoteButton *pause = fixture.panel->button(PrompterActions::togglePause);
        const auto verifyFace = [&](bool paused) {
            QCOMPARE(fixture.prompter.state().isPaused, paused);
            verifyPauseFace(pause, paused);
        };
        verifyFace(fixture.prompter.state().isPaused);
        const bool initiallyPaused = fixture.prompter.state().isPaused;

        // A press on the panel.
        fixture.clickSymbol(pause);
        verifyFace(!initiallyPaused);
        // Any other input that toggles the pause, such as a key or the host's scroll values.
        fixture.prompter.press(PrompterActions::togglePause);
        verifyFace(initiallyPaused);
        // A scroll-up from a pause resumes.
        if (!fixture.prompter.state().isPaused)
            fixture.prompter.press(PrompterActions::togglePause);
        // The prompter is paused at this point whatever state it began in, so the scroll-up really
        // has a pause to end.
        fixture.prompter.press(PrompterActions::scrollUp);
        verifyFace(false);
        // The label's width changes the ringed button's size; it stays centred over the grid.
        const QRect grid = fixture.panel->button(PrompterActions::scrollDown)->geometry().united(
            fixture.panel->button(PrompterActions::skipUp)->geometry());
        // The grid is the rectangle spanned by the scroll-down and skip-up buttons, which are
        // taken as its opposite corners.
        QVERIFY(centredOver(pause->geometry(), grid));
    }

    // On a controller the pause flag comes with the host's scroll values; the button shows each
    // new value as it arrives, and a press alone (sent to the host) changes nothing here.
    void pauseFaceFollowsTheHostOnAController()
    {
        // The log and the link are declared before the fixture and so outlive it. The controller
        // attached to the link is gone before the link is.
        TestLog log;
        RemoteManagerService link(log.logger(), ProfileModes::main);
        PanelFixture fixture(QSize(1920, 1080), false, PrompterModes::controller);
        fixture.prompter.controller->attachRemoteRole(link);
        RemoteButton *pause = fixture.panel->button(PrompterActions::togglePause);
        const bool initiallyPaused = fixture.prompter.state().isPaused;
        verifyPauseFace(pause, initiallyPaused);
        fixture.clickSymbol(pause);
        // The press has gone out as a command, but the face must not run ahead of the host's
        // answer.
        verifyPauseFace(pause, initiallyPaused);
        // The values alternate so that each one is a change. Starting from paused, the host
        // reports running, paused and running again.
        for (const bool paused : {!initiallyPaused, initiallyPaused, !initiallyPaused}) {
            // Calls the listener directly, standing in for scroll values that arrive from a host,
            // so no connection is needed.
            link.clientTickValuesListener(paused, 0, false, 0.0);
            QCOMPARE(fixture.prompter.state().isPaused, paused);
            verifyPauseFace(pause, paused);
        }
    }

    // The rows sit on both sides of two limits. A window is wide when it is more than 800 pixels
    // across, as 801x1280 shows, or when it is wider than high, as with 601x600. The square
    // 600x600 is neither.
    void layoutFollowsTheWindowShape_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("wide");
        QTest::newRow("desktop") << QSize(1920, 1080) << true;
        QTest::newRow("wide portrait") << QSize(801, 1280) << true;
        QTest::newRow("narrow portrait") << QSize(800, 1280) << false;
        QTest::newRow("square") << QSize(600, 600) << false;
        QTest::newRow("small landscape") << QSize(601, 600) << true;
    }

    void layoutFollowsTheWindowShape()
    {
        QFETCH(QSize, size);
        QFETCH(bool, wide);
        PanelFixture fixture(size);
        RemotePanel &panel = *fixture.panel;
        QCOMPARE(panel.wideLayout(), wide);
        // The static rule and the panel's own state must agree, so code without a panel can ask
        // the same question.
        QCOMPARE(RemotePanel::isWideLayout(size), wide);

        RemoteButton *pause = panel.button(PrompterActions::togglePause);
        QCOMPARE(pause->style().round, !wide);
        QCOMPARE(pause->style().iconSize, wide ? 48.0 : 72.0);

        // Bands: the script buttons lie below the grid when wide, above it when narrow.
        const QRect grid = panel.button(PrompterActions::scrollDown)->geometry().united(
            panel.button(PrompterActions::skipUp)->geometry());
        const QRect topScript = panel.button(PrompterActions::toStart)->geometry();
        const QRect bookmark = panel.button(PrompterActions::nextBookmark)->geometry();
        QVERIFY(centredOver(pause->geometry(), grid));
        // QRect::bottom() is the last row inside the rectangle, so the next band starts one pixel
        // further down. Equality here means that the bands touch without gap or overlap.
        QCOMPARE(bookmark.top(), grid.bottom() + 1);
        if (wide) {
            QCOMPARE(topScript.top(), grid.bottom() + 1);
            // At 1920 pixels a button is 320 wide. At 601 the exact share is 100.17, which no
            // whole pixel width can meet, hence the tolerance of less than one pixel.
            QVERIFY(qAbs(topScript.width() - panel.width() / 6.0) < 1);
        } else {
            QCOMPARE(topScript.bottom() + 1, grid.top());
            // In the narrow layout the script buttons take a quarter and the bookmark buttons half
            // of the width: 200 and 400 pixels at 800.
            QVERIFY(qAbs(topScript.width() - panel.width() / 4.0) < 1);
            QVERIFY(qAbs(bookmark.width() - panel.width() / 2.0) < 1);
        }
        QVERIFY(grid.height() > topScript.height());
    }

    void turningTheDeviceSwitchesTheLayout()
    {
        PanelFixture fixture(QSize(720, 1280));
        RemotePanel &panel = *fixture.panel;
        QVERIFY(!panel.wideLayout());
        QVERIFY(panel.button(PrompterActions::togglePause)->style().round);

        panel.resize(1280, 720);
        QVERIFY(panel.wideLayout());
        // The button is fetched again after the resize, because a change of layout brings new
        // buttons and a pointer from before must not be used.
        RemoteButton *pause = panel.button(PrompterActions::togglePause);
        QVERIFY(!pause->style().round);
        // The buttons' parent fills the full width and the height that the control box leaves
        // over.
        QCOMPARE(pause->parentWidget()->size(), QSize(1280, 720 - fixture.closeButton->height()));
        // The new buttons still reach the controller.
        QTRY_VERIFY(pause->isVisible());
        fixture.clickSymbol(panel.button(PrompterActions::nextScript));
        QCOMPARE(fixture.commands, QList<PanelInputCommand>{PanelInputCommand(PrompterActions::nextScript)});
    }

    void controlBoxSitsOnTop_data()
    {
        QTest::addColumn<bool>("alignEnd");
        QTest::newRow("start") << false;
        QTest::newRow("end") << true;
    }

    void controlBoxSitsOnTop()
    {
        QFETCH(bool, alignEnd);
        PanelFixture fixture(QSize(1920, 1080), alignEnd);
        // The panel has to ask for its box with true, which tells the box that the remote layout
        // is the one on screen.
        QCOMPARE(fixture.controlBoxAskedWith, std::optional<bool>(true));
        // The label need not be a direct child of the panel, so its corner is mapped into panel
        // coordinates before edges are compared.
        const QRect close(fixture.closeButton->mapTo(fixture.panel.get(), QPoint(0, 0)), fixture.closeButton->size());
        QCOMPARE(close.top(), 0);
        // QRect::right() is the last column inside the rectangle, so a box flush with the right
        // edge of a panel 1920 wide ends at 1919.
        if (alignEnd)
            QCOMPARE(close.right(), fixture.panel->width() - 1);
        else
            QCOMPARE(close.left(), 0);
        // The box has to end above the top of the grid, or it would cover part of the scroll-down
        // button and take its clicks.
        QVERIFY(close.bottom() < fixture.panel->button(PrompterActions::scrollDown)->mapTo(fixture.panel.get(), QPoint(0, 0)).y());
    }
};

KESTROVA_UI_TEST_MAIN(TestRemotePanel)
#include "tst_remotepanel.moc"

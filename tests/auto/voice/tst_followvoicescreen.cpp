// The prompter screen following a recording in place of the microphone: the Follow Voice
// toggle turns following on and is remembered, the line being read reaches the cue marker,
// and the text rests while the recording pauses. KESTROVA_SCREENSHOT_DIR, when set, receives
// the screen as it rests.
#include "kestrovaprompterscreentest.h"
#include "kestrovauitest.h"
#include "speechrecording.h"

#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/mainwindow.h"
#include "app/windowmanagerport.h"
#include "document/universaldocument.h"
#include "prompter/followvoicetoggle.h"
#include "prompter/promptercontroller.h"
#include "prompter/prompterpage.h"
#include "properties/properties.h"
#include "voice/scriptwords.h"
#include "voice/voicefollowswitch.h"
#include "voice/wavfileaudiosource.h"

using namespace kestrova;

namespace {

// Leaves the window alone: nothing here resizes it or changes screens, and both prompter screen
// calls answer false.
class StillWindowManager : public WindowManagerPort
{
public:
    bool isMaximized() const override { return false; }
    QCoro::Task<> maximize() override { co_return; }
    void restore() override {}
    QCoro::Task<bool> enterPrompterScreen() override { co_return false; }
    bool leavePrompterScreen() override { return false; }
};

// Only the first two paragraphs are spoken. The third is unread text below them, so the script
// goes on after the last spoken word.
const QStringList paragraphs{
    QStringLiteral("Good evening and welcome to the evening news. Tonight we look at the harbour project that has "
                   "divided the town for three years."),
    QStringLiteral("The council voted on Tuesday to approve the second stage of the plan. Supporters say the new quay "
                   "will bring jobs and visitors to the old docks."),
    QStringLiteral("Critics worry about the cost and about the traffic that will come with the building work."),
};

// Answers the script as the JSON text of a one-script document, the form openPrompter() is given.
QString documentText()
{
    auto document = UniversalDocument::empty(Properties::settingsDefaults());
    // The script body is a list with a single insert operation. The paragraphs are joined by line
    // breaks and the last one ends with a line break too.
    document.addScript(dumpJsonQ(Json::array({Json{{"insert", toStd(paragraphs.join(QLatin1Char('\n')) + "\n")}}})),
                       QStringLiteral("News"));
    document.setActiveScriptIndex(0);
    const QString text = dumpJsonQ(document.toJson());
    document.close();
    return text;
}

} // namespace

class tst_FollowVoiceScreen : public QObject, public PrompterScreenFixture
{
    Q_OBJECT

private:
    // A member, because startProgram() takes it in initTestCase() and it must still exist when
    // removePorts() runs at the end.
    StillWindowManager _windowManager;

private Q_SLOTS:
    void initTestCase()
    {
        if (!SpeechRecording::canSpeak())
            QSKIP("espeak-ng is not installed (scripts/setup.sh installs it)");
        startProgram(_windowManager);
    }

    void cleanupTestCase()
    {
        closeWindow();
        // The test's factory refers to a recording local to that test, so it must not stay
        // installed after the test has returned.
        VoiceFollowSwitch::setSourceFactory({});
        removePorts();
    }

    void followsARecordingOnTheScreen()
    {
        // Must be longer than the two seconds the text gets to settle: with 4 there are about two
        // seconds left in which the position is compared.
        constexpr double pauseSeconds = 4;
        SpeechRecording recording;
        // Both paragraphs are spoken as one stretch, so spans[0] covers all the speech and its end
        // is where the pause begins.
        QVERIFY(recording.say(paragraphs[0] + QLatin1Char(' ') + paragraphs[1], QStringLiteral("en-us"), 180));
        recording.pause(pauseSeconds);
        const double speechEnd = SpeechRecording::seconds(recording.spans[0].second);
        // Installed before the toggle is clicked, so that turning following on plays the recording
        // and not the microphone.
        VoiceFollowSwitch::setSourceFactory([&recording](const QByteArray &) -> std::unique_ptr<AudioSource> {
            return std::make_unique<WavFileAudioSource>(recording.samples);
        });

        openWindow(QSize(900, 600));
        GlobalController &global = ControllerRegistry::instance().find<GlobalController>();
        QVERIFY(openPrompter(documentText()));

        auto *toggle = page()->findChild<FollowVoiceToggle *>();
        QVERIFY(toggle);
        QVERIFY(!toggle->isChecked());
        double loudest = 0;
        // Connected before the click so that the first levels count too. The loudest one later
        // shows that sound from the recording came through.
        connect(&VoiceFollowSwitch::of(controller()), &VoiceFollowSwitch::levelChanged, this,
                [&loudest](double level) { loudest = std::max(loudest, level); });
        QElapsedTimer clock;
        toggle->click();
        // Started right after the click, so clock time stands for the time within the recording.
        clock.start();
        QVERIFY(toggle->isChecked());
        QCOMPARE(global.appSettings.followVoice, std::optional<bool>(true));

        // The display's own frames run; sample the position as the recording plays.
        QList<std::pair<double, double>> samples;
        while (clock.elapsed() < (speechEnd + pauseSeconds) * 1000) {
            QTest::qWait(50);
            samples.append({clock.elapsed() / 1000.0, controller().scriptState().pos});
        }
        QVERIFY(loudest > 0.05);
        QVERIFY(samples.last().second > samples.first().second);
        double resting = -1;
        // The first sample taken two seconds or more after the speech sets the resting position,
        // and the later ones must equal it. The value -1 means that no such sample has been seen
        // yet.
        for (const auto &[seconds, pos] : samples) {
            if (seconds >= speechEnd + 2) {
                if (resting < 0)
                    resting = pos;
                QCOMPARE(pos, resting);
            }
        }
        // Fails when no sample fell into the settled part of the pause, since the loop above would
        // then have compared nothing.
        QVERIFY(resting >= 0);

        // The line of the last word heard sits at the cue marker.
        const QList<ScriptWords::Word> words = ScriptWords::split(controller().layoutScript()->plainText());
        // The spoken paragraphs open the script, so their word count less one is also the index of
        // the last spoken word in the whole script.
        const int lastHeard = int(ScriptWords::split(paragraphs[0] + QLatin1Char(' ') + paragraphs[1]).size()) - 1;
        // The marker's setting is used as a fraction of the view height: 0.25 in a view 600 high
        // would put the cue 150 below the scroll position.
        const double cue = resting + controller().cueMarkerVerticalPercentage * controller().remoteViewSize.height();
        bool atCue = false;
        for (const PrompterLine &line : controller().lines) {
            for (qsizetype k = 0; k < line.offsetRanges.size(); ++k) {
                const auto [top, height] = line.subLinePositions[k];
                if (cue >= top && cue <= top + height) {
                    const int offset = words[lastHeard].offset;
                    // The last word's line, or the one before when the recogniser missed the last words.
                    atCue = offset >= line.offsetRanges[k].first - 60 && offset <= line.offsetRanges[k].second;
                }
            }
        }
        QVERIFY(atCue);
        if (qEnvironmentVariableIsSet("KESTROVA_SCREENSHOT_DIR"))
            QVERIFY(_window->grab().save(qEnvironmentVariable("KESTROVA_SCREENSHOT_DIR") + "/follow-voice-resting.png"));

        toggle->click();
        QVERIFY(!toggle->isChecked());
        // Turning following off stores an explicit false, which differs from an empty optional.
        QCOMPARE(global.appSettings.followVoice, std::optional<bool>(false));
    }
};

KESTROVA_UI_TEST_MAIN(tst_FollowVoiceScreen)
#include "tst_followvoicescreen.moc"

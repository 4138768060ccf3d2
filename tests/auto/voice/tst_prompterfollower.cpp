/*
 * Speaks a recording, plays it to a follower in real time and checks where the prompter's text
 * scrolls. Each test builds a prompter from script text, starts it, and then starts a follower on
 * the same controller with the recording as its audio source. A loop then waits about a frame,
 * advances the ticker by hand and reads the scroll position or the follower's word index. The
 * audio runs against the wall clock, so the loops are bounded by elapsed time and not by a number
 * of frames.
 */
#include "kestrovatest.h"
#include "prompter/prompterfixture.h"
#include "speechrecording.h"

#include "voice/prompterfollower.h"
#include "voice/scriptwords.h"
#include "voice/wavfileaudiosource.h"

using namespace kestrova;

namespace {

// The first paragraph is the one spoken. The second gives the script text that is never read
// aloud.
const QStringList paragraphs{
    QStringLiteral("Good evening and welcome to the evening news. Tonight we look at the harbour project that has "
                   "divided the town for three years."),
    QStringLiteral("The council voted on Tuesday to approve the second stage of the plan."),
};

// What one pass of the loop saw after the ticker advanced.
struct Frame
{
    // Time since just after the follower started, comparable with times in the recording.
    double seconds;
    double pos;
    // Index into the words that ScriptWords::split() finds in the script.
    int word;
};

} // namespace

// The prompter following a recording played in real time, frame by frame.
class TestPrompterFollower : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!SpeechRecording::canSpeak())
            QSKIP("espeak-ng is not installed (scripts/setup.sh installs it)");
    }

    void theSpokenLineReachesTheCueAndStopsInAPause()
    {
        // The text has two seconds to settle, which leaves the last second of the pause for
        // comparing positions.
        constexpr double pauseSeconds = 3;
        SpeechRecording recording;
        QVERIFY(recording.say(paragraphs[0], QStringLiteral("en-us"), 180));
        recording.pause(pauseSeconds);
        const double speechEnd = SpeechRecording::seconds(recording.spans[0].second);

        fixture::Prompter prompter({fixture::linesContent(paragraphs)});
        prompter.start();
        PrompterController &controller = *prompter.controller;
        // Declared after the prompter, so it is destroyed first, while the controller it was given
        // still exists.
        PrompterFollower follower(controller, std::make_unique<WavFileAudioSource>(recording.samples));
        follower.start();
        QList<Frame> frames;
        QElapsedTimer clock;
        clock.start();
        // The extra 0.3 seconds leave time for the end of the audio to be handled.
        const double total = SpeechRecording::seconds(std::int64_t(recording.samples.size())) + 0.3;
        while (clock.elapsed() < total * 1000) {
            // Waiting runs the event loop, so pending timers and signals are handled before the
            // frame is advanced.
            QTest::qWait(16);
            prompter.ticker.advance();
            frames.append({clock.elapsed() / 1000.0, prompter.state().pos, follower.wordIndex()});
        }

        // Only forward, and it did move.
        for (qsizetype i = 1; i < frames.size(); ++i)
            QVERIFY(frames[i].pos >= frames[i - 1].pos);
        QVERIFY(frames.last().pos > frames.first().pos);
        const int lastWord = frames.last().word;
        // The paragraph has 23 words, so its last index is 22. An index of 20 passes, which lets
        // the recogniser miss the last two words.
        QVERIFY2(lastWord >= int(ScriptWords::split(paragraphs[0]).size()) - 3, qPrintable(QString::number(lastWord)));

        // Two seconds into the pause the text has come to rest...
        double restingPos = -1;
        for (const Frame &frame : frames) {
            if (frame.seconds >= speechEnd + 2) {
                if (restingPos < 0)
                    restingPos = frame.pos;
                QCOMPARE(frame.pos, restingPos);
            }
        }
        // Without a frame in the settled part of the pause, the loop above would have compared
        // nothing.
        QVERIFY(restingPos >= 0);
        // ...with the line of the last word heard at the cue marker.
        const QList<ScriptWords::Word> words = ScriptWords::split(controller.layoutScript()->plainText());
        const int offset = words[lastWord].offset;
        // The height in the text that lies under the cue marker once the text rests: the scroll
        // position plus the marker's share of the view height.
        const double cue = restingPos + controller.cueMarkerVerticalPercentage * controller.remoteViewSize.height();
        bool found = false;
        for (const PrompterLine &line : controller.lines) {
            // A line may be wrapped into several sub-lines. Entry k of offsetRanges holds the
            // characters of one of them, and entry k of subLinePositions its top and height.
            for (qsizetype k = 0; k < line.offsetRanges.size(); ++k) {
                if (offset < line.offsetRanges[k].first || offset > line.offsetRanges[k].second)
                    continue;
                found = true;
                const auto [top, height] = line.subLinePositions[k];
                QVERIFY2(cue >= top && cue <= top + height,
                         qPrintable(QStringLiteral("cue at %1, line %2 to %3").arg(cue).arg(top).arg(top + height)));
            }
        }
        // If no sub-line held the word's offset, the cue check would have been skipped without a
        // failure.
        QVERIFY(found);
    }

    void opensMidScriptAndFollowsFromThere()
    {
        // Far more words before the paragraph read than the aligner looks ahead.
        QStringList opening;
        // Ten words repeated 50 times put 500 words before the paragraph that is spoken.
        for (int i = 0; i < 50; ++i)
            opening.append(QStringLiteral("The presenter reads every line calmly while the audience listens."));
        const QString before = opening.join(QLatin1Char(' '));
        SpeechRecording recording;
        QVERIFY(recording.say(paragraphs[0], QStringLiteral("en-us"), 180));
        fixture::Options options;
        // The extra 1 steps over the line break between the two paragraphs.
        options.editorCursorOffset = int(before.size()) + 1; // the editor's cursor on the paragraph read
        fixture::Prompter prompter({fixture::linesContent({before, paragraphs[0]})}, options);
        prompter.start();
        PrompterFollower follower(*prompter.controller, std::make_unique<WavFileAudioSource>(recording.samples));
        follower.start();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < SpeechRecording::seconds(std::int64_t(recording.samples.size())) * 1000 + 300) {
            QTest::qWait(16);
            prompter.ticker.advance();
        }
        // 500 words and the 23 spoken ones make 523, so the follower must reach index 520 or more.
        // It can't get there by matching from the top of the script, as the first 500 words are
        // never spoken.
        const int words = int(ScriptWords::split(before + QLatin1Char(' ') + paragraphs[0]).size());
        QVERIFY2(follower.wordIndex() >= words - 3, qPrintable(QString::number(follower.wordIndex())));
    }

    void aManualInputWinsUntilSpeechIsFoundAgain()
    {
        SpeechRecording recording;
        QVERIFY(recording.say(paragraphs[0], QStringLiteral("en-us"), 180));
        fixture::Prompter prompter({fixture::linesContent(paragraphs)});
        prompter.start();
        PrompterFollower follower(*prompter.controller, std::make_unique<WavFileAudioSource>(recording.samples));
        follower.start();
        QElapsedTimer clock;
        clock.start();
        // Half the paragraph heard, then the presenter skips a screen ahead by hand.
        while (clock.elapsed() < 4000) {
            QTest::qWait(16);
            prompter.ticker.advance();
        }
        // Makes sure following was under way before the skip. Otherwise the checks below would
        // hold even for a follower that never heard a word.
        QVERIFY(follower.wordIndex() > 5);
        prompter.press(PrompterActions::skipUp);
        // One frame is run so that the skip has taken effect before its position is noted.
        prompter.ticker.advance();
        const double skipped = prompter.state().pos;
        // The rest of the paragraph lies behind the new place: the text is not steered back to
        // it, only the speed (half a pixel a frame) moves it on.
        int frames = 0;
        while (clock.elapsed() < 8000) {
            QTest::qWait(16);
            prompter.ticker.advance();
            ++frames;
            QVERIFY(prompter.state().pos >= skipped);
            // The division is between integers and rounds down, and the extra 1 makes up for that:
            // after 5 frames the text may have moved 2.5 pixels and the limit is 3.
            QVERIFY(prompter.state().pos <= skipped + 1 + frames / 2);
        }
    }
};

KESTROVA_CORE_TEST_MAIN(TestPrompterFollower)
#include "tst_prompterfollower.moc"

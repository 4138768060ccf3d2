/*
 * Checks voice following from sound to script place, both in the library and through the command
 * line tool. Recordings are put together from spoken paragraphs, ad-libs and pauses, then handed
 * to a follower in one call, and the moves it returns are compared with the script. The tool runs
 * as a child process on a script file that initTestCase() writes, and its output, errors and exit
 * code are checked. A last test covers the problems reported when a follower can't be built.
 */
#include "kestrovatest.h"
#include "speechrecording.h"

#include "common/json.h"
#include "voice/scriptwords.h"
#include "voice/voicefollower.h"

#include <QTemporaryDir>

using namespace kestrova;

namespace {

const QStringList paragraphs{
    QStringLiteral("Good evening and welcome to the evening news. Tonight we look at the harbour project that has "
                   "divided the town for three years."),
    QStringLiteral("The council voted on Tuesday to approve the second stage of the plan. Supporters say the new quay "
                   "will bring jobs and visitors to the old docks."),
    QStringLiteral("Critics worry about the cost and about the traffic that will come with the building work."),
    QStringLiteral("In other news, the weather will stay mild until the weekend, with rain arriving from the west on "
                   "Sunday afternoon."),
};
// Blank lines separate the paragraphs. They add no words, so word counts taken from the single
// paragraphs also hold for the whole script.
const QString script = paragraphs.join(QStringLiteral("\n\n")) + QLatin1Char('\n');

// The index of the last word of paragraph `index`.
int lastWordOf(int index)
{
    // Adds up the words of all paragraphs up to this one. The first two have 23 and 27 words, so
    // lastWordOf(0) is 22 and lastWordOf(1) is 49.
    qsizetype count = 0;
    for (int i = 0; i <= index; ++i)
        count += ScriptWords::split(paragraphs[i]).size();
    return int(count) - 1;
}

// A stretch of a recording: a paragraph read, an ad-lib, a pause or a repeated sentence.
struct Stretch
{
    // Decides which of the other fields counts. A repeated sentence has no kind of its own and is
    // given as text.
    enum Kind { paragraph, text, pause } kind;
    // Used for a paragraph only.
    int paragraphIndex = 0;
    // What is said, for text only.
    QString words;
    // Length of the silence, for a pause only.
    double seconds = 0;
};

} // namespace

// Has to stand at global scope, outside the unnamed namespace. The test data carries lists of this
// type in a column.
Q_DECLARE_METATYPE(Stretch)

class TestVoiceFollow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!SpeechRecording::canSpeak())
            QSKIP("espeak-ng is not installed (scripts/setup.sh installs it)");
        // The file is closed when this function returns, so the whole script is on disk before a
        // test hands its path to the tool.
        QFile file(_scriptPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(script.toUtf8());
    }

    void followsARecording_data()
    {
        QTest::addColumn<QString>("voice");
        QTest::addColumn<int>("wordsPerMinute");
        QTest::addColumn<QList<Stretch>>("stretches");
        QTest::addColumn<int>("endWord");
        // The stretch during which the place must stay within two words of where it was.
        QTest::addColumn<int>("stillStretch");

        // Makes a recording plan that reads the given paragraphs in the given order, with nothing
        // between them.
        const auto read = [](std::initializer_list<int> indices) {
            QList<Stretch> stretches;
            for (int index : indices)
                stretches.append({Stretch::paragraph, index, {}, 0});
            return stretches;
        };
        // The -1 in the last column means that no stretch has to be still.
        QTest::newRow("slow American voice") << "en-us" << 130 << read({0, 1, 2, 3}) << lastWordOf(3) << -1;
        QTest::newRow("British voice") << "en-gb" << 160 << read({0, 1, 2, 3}) << lastWordOf(3) << -1;
        QTest::newRow("fast female voice") << "en-us+f3" << 190 << read({0, 1, 2, 3}) << lastWordOf(3) << -1;
        // Paragraph 1 is never read, yet the place must still arrive at the last word of the
        // script.
        QTest::newRow("skipped paragraph") << "en-us" << 160 << read({0, 2, 3}) << lastWordOf(3) << -1;
        QList<Stretch> adLib = read({0, 1});
        // Inserted between the two paragraphs, so the ad-lib is stretch 1, the number given in the
        // last column of its row.
        adLib.insert(1, {Stretch::text, 0, QStringLiteral("By the way, I had a lovely cup of coffee before the show."), 0});
        QTest::newRow("ad-libbed sentence") << "en-us" << 160 << adLib << lastWordOf(1) << 1;
        QList<Stretch> paused = read({0, 1});
        paused.insert(1, {Stretch::pause, 0, {}, 6});
        QTest::newRow("long pause") << "en-gb" << 150 << paused << lastWordOf(1) << 1;
        QList<Stretch> repeated = read({0, 1});
        // This is the second sentence of the paragraph just read. The place must stay at the
        // paragraph's end while it is heard again.
        repeated.insert(1, {Stretch::text, 0, QStringLiteral("Tonight we look at the harbour project that has divided the "
                                                             "town for three years."), 0});
        QTest::newRow("repeated sentence") << "en-us" << 170 << repeated << lastWordOf(1) << 1;
    }

    void followsARecording()
    {
        QFETCH(QString, voice);
        QFETCH(int, wordsPerMinute);
        QFETCH(QList<Stretch>, stretches);
        QFETCH(int, endWord);
        QFETCH(int, stillStretch);

        SpeechRecording recording;
        // Each pass adds one span to the recording, so spans[i] belongs to stretches[i]. The check
        // of the still stretch relies on this.
        for (const Stretch &stretch : stretches) {
            if (stretch.kind == Stretch::pause)
                recording.pause(stretch.seconds);
            else
                QVERIFY(recording.say(stretch.kind == Stretch::paragraph ? paragraphs[stretch.paragraphIndex]
                                                                         : stretch.words,
                                      voice, wordsPerMinute));
        }

        VoiceFollower follower(script);
        // The whole recording is handed over at once, so nothing here waits for it to play. Each
        // move tells the sample at which the place changed.
        const QList<VoiceFollower::Move> moves = follower.process(recording.samples);
        QVERIFY(!moves.isEmpty());
        int place = -1;
        for (const VoiceFollower::Move &move : moves) {
            // A move may correct the place by up to three words back: from word 20 a move to 17
            // passes and one to 16 fails.
            QVERIFY2(move.wordIndex >= place - 3, qPrintable(QStringLiteral("ran back from %1 to %2 at %3 s")
                                                                 .arg(place)
                                                                 .arg(move.wordIndex)
                                                                 .arg(SpeechRecording::seconds(move.atSample))));
            place = move.wordIndex;
        }
        // The last two words may be missed, but the place must not run past the end: for
        // lastWordOf(1) it has to be 47, 48 or 49.
        QVERIFY2(place >= endWord - 2 && place <= endWord, qPrintable(QStringLiteral("ended at word %1 of %2").arg(place).arg(endWord)));

        if (stillStretch >= 0) {
            // What the follower heard up to the stretch's first half second, against its end.
            const auto [begin, end] = recording.spans[size_t(stillStretch)];
            // The place as it was at a given sample: that of the last listed move made by then, or
            // -1 when there was none.
            const auto placeAt = [&moves](std::int64_t sample) {
                int at = -1;
                for (const VoiceFollower::Move &move : moves) {
                    if (move.atSample <= sample)
                        at = move.wordIndex;
                }
                return at;
            };
            // Words spoken just before the stretch may be recognised only after it has begun. The
            // half second keeps such late moves from counting against it.
            const int before = placeAt(begin + AudioConverter::outputRate / 2);
            // Only a drift forward is limited here: from word 22 to 24 passes, to 25 fails. Steps
            // back are covered by the check on each move above.
            QVERIFY2(placeAt(end) - before <= 2,
                     qPrintable(QStringLiteral("moved from %1 to %2 in stretch %3").arg(before).arg(placeAt(end)).arg(stillStretch)));
        }
    }

    void toolPrintsThePlaceAsJsonLines()
    {
        const QString audioPath = _dir.filePath(QStringLiteral("speech.wav"));
        // Written to a file by espeak-ng itself, so the tool has to read and convert a real WAV
        // file.
        QVERIFY(QProcess::execute(QStringLiteral("espeak-ng"),
                                  {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-w"), audioPath, paragraphs[0]}) == 0);

        QProcess tool;
        tool.start(QStringLiteral(KESTROVA_TOOL), {QStringLiteral("follow"), QStringLiteral("--document"), _scriptPath,
                                                   QStringLiteral("--audio"), audioPath});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        // The final line break is trimmed off first. Otherwise the split would end with an empty
        // line, which is not valid JSON.
        const QList<QByteArray> lines = tool.readAllStandardOutput().trimmed().split('\n');
        QVERIFY(lines.size() > 5);
        double time = 0;
        for (const QByteArray &line : lines) {
            const Json move = parseJson(std::string_view(line.constData(), size_t(line.size())));
            // Exactly the two keys read below, so a field added to the tool's output fails this
            // test.
            QCOMPARE(move.size(), size_t(2));
            // Times may repeat but not go back. Starting from 0 also rules out a negative first
            // time.
            QVERIFY(move.at("t").get<double>() >= time);
            time = move.at("t").get<double>();
            QVERIFY(move.at("word").is_number_integer());
        }
        // Only paragraph 0 is read and its last word is 22, so the tool must end at word 20 or
        // later.
        QVERIFY(parseJson(std::string_view(lines.last().constData(), size_t(lines.last().size()))).at("word").get<int>()
                >= lastWordOf(0) - 2);
    }

    void toolUsageErrorsAndUnreadableFiles_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no audio") << QStringList{QStringLiteral("--document"), QStringLiteral("x.txt")};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--speed"), QStringLiteral("2")};
        QTest::newRow("negative script index") << QStringList{QStringLiteral("--document"), QStringLiteral("x.txt"),
                                                         QStringLiteral("--script"), QStringLiteral("-1"),
                                                         QStringLiteral("--audio"), QStringLiteral("a.wav")};
        QTest::newRow("missing document") << QStringList{QStringLiteral("--document"), QStringLiteral("/nonexistent/x.txt"),
                                                         QStringLiteral("--audio"), QStringLiteral("a.wav")};
        // The document exists here, so the audio file is the only thing that can't be read.
        QTest::newRow("missing audio") << QStringList{QStringLiteral("--document"), _scriptPath, QStringLiteral("--audio"),
                                                      QStringLiteral("/nonexistent/a.wav")};
        // The script itself is passed as audio: a file that can be read but holds plain text.
        QTest::newRow("audio not a WAV file") << QStringList{QStringLiteral("--document"), _scriptPath,
                                                             QStringLiteral("--audio"), _scriptPath};
        QTest::newRow("script index beyond the document")
            << QStringList{QStringLiteral("--document"), _scriptPath, QStringLiteral("--script"), QStringLiteral("1"),
                           QStringLiteral("--audio"), _scriptPath};
    }

    void toolUsageErrorsAndUnreadableFiles()
    {
        QFETCH(QStringList, args);
        QProcess tool;
        tool.start(QStringLiteral(KESTROVA_TOOL), QStringList{QStringLiteral("follow")} + args);
        QVERIFY(tool.waitForFinished(30000));
        // Wrong arguments and unreadable files share this exit code.
        QCOMPARE(tool.exitCode(), 2);
        // A program that reads the places from standard output must not get any when the run has
        // failed.
        QVERIFY(tool.readAllStandardOutput().isEmpty());
        const QList<QByteArray> errors = tool.readAllStandardError().trimmed().split('\n');
        QVERIFY(errors.last().startsWith("Error: "));
        // Other lines may come before the message, but only one line may begin with "Error", so a
        // failure is reported once.
        QCOMPARE(std::count_if(errors.cbegin(), errors.cend(), [](const QByteArray &line) { return line.startsWith("Error"); }),
                 1);
    }

    void unavailableWithoutModelOrForAnotherLanguage()
    {
        QTemporaryDir empty;
        // Points the follower at a directory without a model. It has to be set before the follower
        // is built, as the constructor is what throws.
        qputenv("KESTROVA_VOICE_MODEL_DIR", empty.path().toUtf8());
        try {
            VoiceFollower follower(script);
            QFAIL("followed without a model");
        } catch (const VoiceFollower::Unavailable &error) {
            QCOMPARE(error.problem, VoiceFollowProblem::modelNotInstalled);
        }
        // Ends the override, so that the next follower looks for its model in the usual place and
        // the script's language is what stops it.
        qunsetenv("KESTROVA_VOICE_MODEL_DIR");
        try {
            VoiceFollower follower(QStringLiteral("Guten Abend und willkommen zu den Nachrichten. Heute schauen wir auf "
                                                  "das Hafenprojekt, das die Stadt seit drei Jahren spaltet."));
            QFAIL("followed a German script with the English model");
        } catch (const VoiceFollower::Unavailable &error) {
            QCOMPARE(error.problem, VoiceFollowProblem::unsupportedLanguage);
        }
    }

private:
    // Must stay above _scriptPath: members are initialised in the order they are declared, and the
    // path is made from this directory.
    QTemporaryDir _dir;
    const QString _scriptPath = _dir.filePath(QStringLiteral("script.txt"));
};

KESTROVA_CORE_TEST_MAIN(TestVoiceFollow)
#include "tst_voicefollow.moc"

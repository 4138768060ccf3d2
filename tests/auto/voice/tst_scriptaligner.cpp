/*
 * Checks on plain text, with no audio or recogniser, how the aligner turns heard words into a
 * place in the script. Each test makes its own aligner from the shared script and feeds it
 * utterances that grow by a word at a time. Expected places are looked up by phrase, so the tests
 * need no fixed word numbers.
 */
#include "kestrovatest.h"

#include "voice/scriptaligner.h"
#include "voice/scriptwords.h"

using namespace kestrova;

namespace {

// Paragraphs with their own words, so that a skip has somewhere unambiguous to land.
const QString script = QStringLiteral(
    "Good evening and welcome to the evening news. Tonight we look at the harbour project.\n"
    "The council voted on Tuesday to approve the second stage of the plan.\n"
    "Critics worry about the cost and about the traffic that will come with the building work.\n"
    "In other news the weather will stay mild until the weekend with rain from the west.\n");

// Words such as "the" and "will" occur in several paragraphs, so hearing one alone says little
// about the place. makeAligner() marks them for the aligner.
const QStringList everyday{QStringLiteral("the"), QStringLiteral("and"), QStringLiteral("to"), QStringLiteral("at"),
                           QStringLiteral("of"), QStringLiteral("with"), QStringLiteral("that"), QStringLiteral("will"),
                           QStringLiteral("on"), QStringLiteral("in"), QStringLiteral("about")};

// Tokens listed in `unknown` are marked as ones the recogniser can't produce, which makes a gap in
// the script.
ScriptAligner makeAligner(const QStringList &unknown = {})
{
    QList<ScriptAligner::Token> tokens;
    const QList<ScriptWords::Word> words = ScriptWords::split(script);
    for (qsizetype i = 0; i < words.size(); ++i) {
        // A script word may be spoken as several tokens. All of them carry the index of that word,
        // so places are counted in words and not in tokens.
        for (const QString &token : ScriptWords::spokenTokens(words[i].text))
            tokens.append({token, int(i), !unknown.contains(token), everyday.contains(token)});
    }
    return ScriptAligner(tokens);
}

// The index of the last word of the first occurrence of `phrase`.
int indexOf(const QString &phrase)
{
    // One entry for each script word, so that a position in this list is a word index.
    QStringList plain;
    for (const ScriptWords::Word &word : ScriptWords::split(script))
        plain.append(ScriptWords::spokenTokens(word.text).join(QLatin1Char(' ')));
    const QStringList wanted = phrase.split(QLatin1Char(' '));
    for (qsizetype i = 0; i + wanted.size() <= plain.size(); ++i) {
        // For "harbour project" the match begins at word 13, and 13 + 2 - 1 gives 14, the index of
        // "project".
        if (plain.mid(i, wanted.size()) == wanted)
            return int(i + wanted.size() - 1);
    }
    return -1;
}

// Feeds `heard` one word at a time as the recogniser's partial hypotheses grow; answers
// every place the aligner reported.
QList<int> hear(ScriptAligner &aligner, const QString &heard, bool final = true)
{
    QList<int> places;
    // Begins empty in each call, so every call is a new utterance, while the aligner keeps its
    // place from the one before.
    QStringList utterance;
    const QStringList words = heard.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        utterance.append(words[i]);
        // Only the full phrase can be marked final. Steps for which the aligner reports no place
        // add nothing to the list.
        if (const auto place = aligner.align(utterance, final && i + 1 == words.size()))
            places.append(*place);
    }
    return places;
}

} // namespace

class TestScriptAligner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsEveryWordReadInOrder()
    {
        ScriptAligner aligner = makeAligner();
        hear(aligner, QStringLiteral("good evening and welcome to the evening news tonight we look at the harbour project"));
        QCOMPARE(aligner.wordIndex(), indexOf(QStringLiteral("harbour project")));
        // Words that only the script's plain text has (a gap) are passed over.
        ScriptAligner withGap = makeAligner({QStringLiteral("tuesday")});
        withGap.moveTo(indexOf(QStringLiteral("the council")) - 1); // "the" is heard next
        // "choose day" stands for the misheard "tuesday". The aligner must get past that word and
        // go on to "approve", word 21.
        hear(withGap, QStringLiteral("the council voted on choose day to approve"));
        QCOMPARE(withGap.wordIndex(), indexOf(QStringLiteral("to approve")));
    }

    void holdsOnMisheardAndAddedWords_data()
    {
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("placeAfter");
        // Everyday words may carry the place a word or two on.
        QTest::addColumn<int>("tolerance");
        // "blues" is not in the script, so the place must stay on "evening", word 6.
        QTest::newRow("misheard word") << "good evening and welcome to the evening blues" << "the evening" << 0;
        QTest::newRow("everyday ad-lib") << "good evening and welcome so the and the and to the" << "and welcome" << 2;
        // Saying the sentence again must neither pull the place back to its beginning nor push it
        // past "project".
        QTest::newRow("repeated sentence")
            << "tonight we look at the harbour project tonight we look at the harbour project" << "harbour project" << 0;
        // "traffic" does occur in the script, but two paragraphs further on, and a single word
        // must not cause a jump that far.
        QTest::newRow("a far word alone") << "good evening and welcome traffic" << "and welcome" << 0;
    }

    void holdsOnMisheardAndAddedWords()
    {
        QFETCH(QString, heard);
        QFETCH(QString, placeAfter);
        QFETCH(int, tolerance);
        ScriptAligner aligner = makeAligner();
        int previous = -1;
        for (int place : hear(aligner, heard)) {
            // Each reported place must lie beyond the one before, so neither a step back nor a
            // repeated place is accepted.
            QVERIFY(place > previous);
            previous = place;
        }
        QVERIFY(aligner.wordIndex() >= indexOf(placeAfter));
        // For the everyday ad-lib, "welcome" is word 3 and the tolerance is 2, so the place may
        // end on words 3 to 5.
        QVERIFY(aligner.wordIndex() <= indexOf(placeAfter) + tolerance);
    }

    void jumpsToASkippedParagraphOnceSure()
    {
        ScriptAligner aligner = makeAligner();
        hear(aligner, QStringLiteral("good evening and welcome to the evening news tonight we look at the harbour project"));
        // The council paragraph is left out. "critics" is word 28, so the first place reported may
        // be no earlier than "about", word 30.
        const QList<int> places = hear(aligner, QStringLiteral("critics worry about the cost and about the traffic"));
        QVERIFY(!places.isEmpty());
        // Not on the first word: a jump waits for several words to agree.
        QVERIFY(places.first() >= indexOf(QStringLiteral("critics worry about")));
        QCOMPARE(aligner.wordIndex(), indexOf(QStringLiteral("the traffic")));
    }

    void aManualMoveListensFromTheNewPlace()
    {
        ScriptAligner aligner = makeAligner();
        hear(aligner, QStringLiteral("in other news the weather will stay mild"));
        const int the = indexOf(QStringLiteral("the council")) - 1;
        aligner.moveTo(the);
        // moveTo() names the word to be heard next, while wordIndex() is the last one passed.
        // After moving to "the", word 15, the index is therefore 14.
        QCOMPARE(aligner.wordIndex(), the - 1);
        hear(aligner, QStringLiteral("the council voted"));
        QCOMPARE(aligner.wordIndex(), indexOf(QStringLiteral("council voted")));
    }
};

KESTROVA_CORE_TEST_MAIN(TestScriptAligner)
#include "tst_scriptaligner.moc"

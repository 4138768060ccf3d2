/*
 * Sets up scripts through the Prompter fixture and checks the resulting geometry: lines and
 * sub-lines, margins, filler lines, bookmarks, mirroring and the start position. The fixture hands
 * document, options and view size to a PrompterController; start() then calls setupScript(), which
 * fills the controller's lines and script state and returns a JSON result. Host sizes and earlier
 * script states must be in place before that call. Several tests pass one prompter's result to a
 * second one, the way a host's layout reaches a controller.
 */
#include "kestrovatest.h"
#include "prompterfixture.h"

#include "app/globalcontroller.h"
#include "document/universalscript.h"
#include "i18n/apptranslations.h"
#include "prompter/prompterlayout.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <limits>

using namespace kestrova;
using namespace kestrova::fixture;

namespace {

const QString longParagraph = QStringLiteral("Lorem ipsum dolor sit amet consectetur adipiscing elit sed do "
                                             "eiusmod tempor incididunt ut labore et dolore magna aliqua ut enim "
                                             "ad minim veniam quis nostrud exercitation ullamco laboris nisi");

// Every line's yPos is the sum of the heights before it, and its sub-lines cover its
// text and line end without gaps.
void verifyLineGeometry(const PrompterController &controller)
{
    // yPos and offset are running totals over all lines. A failed comparison returns from this
    // helper only, so the calling test goes on to its own checks.
    double yPos = 0;
    int offset = 0;
    for (const PrompterLine &line : controller.lines) {
        QCOMPARE(line.yPos, yPos);
        QCOMPARE(line.offsetRanges.first().first, offset);
        // The line end belongs to the last sub-line, so an empty line still has one sub-line
        // holding "\n".
        QCOMPARE(line.subLineTexts.join(QString()), line.line.text() + QLatin1Char('\n'));
        QCOMPARE(line.subLinePositions.first().first, line.yPos);
        for (qsizetype k = 0; k < line.offsetRanges.size(); ++k) {
            // Ranges include both ends: "abc\n" at the start is 0 to 3, four characters, and the
            // next range must begin at 4. A gap or an overlap shows up at the next comparison of
            // start.
            const auto [start, end] = line.offsetRanges[k];
            QCOMPARE(start, offset);
            QCOMPARE(line.subLineTexts[k].size(), end - start + 1);
            offset = end + 1;
        }
        yPos += line.height;
    }
    QCOMPARE(controller.allLinesHeight(), yPos);
}

} // namespace

class TestScriptLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fixes the locale before the first test, so translated text does not depend on the machine's
    // language.
    void initTestCase() { AppTranslations::setCurrentLocale(QStringLiteral("en"), QStringLiteral("US")); }

    void subLinesFollowTextLayout_data()
    {
        QTest::addColumn<double>("fontHeight");
        // 0 stands for no line height of its own; the font's height applies then.
        QTest::newRow("natural line height") << 0.0;
        QTest::newRow("1.5 times the font size") << 1.5;
        QTest::newRow("3 times the font size") << 3.0;
    }

    void subLinesFollowTextLayout()
    {
        QFETCH(double, fontHeight);
        // With an editor cursor there are no filler lines, so offsets are the script's own.
        Options options;
        options.editorCursorOffset = 0;
        options.properties = [fontHeight](Properties &properties) { properties.setPrompterFontHeight(fontHeight); };
        // Two inserts make three lines: "abc", an empty one and the long paragraph, which
        // therefore starts at offset 5.
        Prompter prompter({Json::array({textOp(QStringLiteral("abc\n\n")), textOp(longParagraph + "\n")})}, options);
        prompter.start();
        const auto &lines = prompter.controller->lines;
        QCOMPARE(lines.size(), 3);
        verifyLineGeometry(*prompter.controller);

        QCOMPARE(lines[0].offsetRanges, (QList<std::pair<int, int>>{{0, 3}}));
        QCOMPARE(lines[0].subLineTexts, QStringList{QStringLiteral("abc\n")});
        QCOMPARE(lines[1].offsetRanges, (QList<std::pair<int, int>>{{4, 4}}));
        QCOMPARE(lines[1].subLineTexts, QStringList{QStringLiteral("\n")});

        // The long paragraph wraps at word boundaries, each sub-line holding as many words
        // as fit in the 1000 pixels of the view.
        const QFontMetricsF metrics(prompter.controller->customStyles.font());
        const PrompterLine &paragraph = lines[2];
        QVERIFY(paragraph.subLineTexts.size() > 1);
        // Checks that each sub-line is filled as far as possible: its words fit in 1000 pixels,
        // and with the next word added they would not. The text is trimmed for the first check
        // because the space at the break may hang over the edge. The last sub-line has no next
        // word and leaves the loop early.
        for (qsizetype k = 0; k < paragraph.subLineTexts.size(); ++k) {
            const QString &text = paragraph.subLineTexts[k];
            QVERIFY(metrics.horizontalAdvance(text.trimmed()) <= 1000);
            if (k + 1 == paragraph.subLineTexts.size())
                break;
            QVERIFY2(text.endsWith(QLatin1Char(' ')), qPrintable(text));
            const QString nextWord = paragraph.subLineTexts[k + 1].section(QLatin1Char(' '), 0, 0);
            QVERIFY2(metrics.horizontalAdvance(text + nextWord) > 1000, qPrintable(text + nextWord));
        }
        // The paragraph starts at 5, so its line end, the last offset it covers, is at 5 plus its
        // length.
        QCOMPARE(paragraph.offsetRanges.last().second, 5 + int(longParagraph.size()));

        // Every sub-line is as tall as the line height asked for, or without one as the font's
        // own, which the text layout rounds up to a whole pixel.
        const double subLineHeight = fontHeight > 0 ? fontHeight * 64 : std::ceil(metrics.height());
        for (const PrompterLine &line : lines) {
            for (qsizetype k = 0; k < line.subLinePositions.size(); ++k) {
                QCOMPARE(line.subLinePositions[k].second, subLineHeight);
                QCOMPARE(line.subLinePositions[k].first, line.yPos + double(k) * subLineHeight);
            }
            // The line as a whole is rounded up to a full pixel, which keeps the yPos of the lines
            // after it whole.
            QCOMPARE(line.height, std::ceil(double(line.subLinePositions.size()) * subLineHeight));
        }

        // Drawn with the same style, the text of each sub-line lies inside its sub-line, with
        // room above it when the line height is larger than the font's.
        QTextLayout drawn;
        // Lays the line out again as for drawing; if it broke at other places than the
        // measurement, text and scroll positions would drift apart.
        prompter.controller->customStyles.layoutBlock(drawn, paragraph.line, 1000);
        QCOMPARE(drawn.lineCount(), paragraph.subLinePositions.size());
        for (int k = 0; k < drawn.lineCount(); ++k) {
            const QTextLine line = drawn.lineAt(k);
            // Sub-line positions count from the top of the script, while the layout's y counts
            // from the top of its own line, so yPos is taken off. The 0.01 below absorbs rounding.
            const double top = paragraph.subLinePositions[k].first - paragraph.yPos;
            QVERIFY(line.y() >= top - 0.01);
            QVERIFY(line.y() + line.ascent() + line.descent() <= top + subLineHeight + 0.01);
            if (fontHeight > 0)
                QVERIFY(line.y() > top + 1);
        }
    }

    void inlineStylesChangeTheMeasurement()
    {
        // A view as wide as the paragraph's first five words in regular type: in bold they do not fit.
        const QString words = longParagraph.section(QLatin1Char(' '), 0, 4);
        // Same family and size as the prompter's own style, so widths measured here hold for its
        // layout.
        const QFont regular = PrompterTextStyle(QStringLiteral("Roboto"), 64, Qt::white, 0).font();
        QFont bold = regular;
        bold.setBold(true);
        // Rounding up and adding a pixel makes sure that the five words fit in regular type. The
        // check below makes sure that they overflow in bold; without both, the comparison of the
        // two lines would prove nothing.
        const double width = std::ceil(QFontMetricsF(regular).horizontalAdvance(words)) + 1;
        QVERIFY(QFontMetricsF(bold).horizontalAdvance(words) > width);
        Options options;
        options.editorCursorOffset = 0;
        options.size = QSizeF(width, 600);
        Prompter prompter({Json::array({textOp(longParagraph + "\n"), textOp(longParagraph, Json{{"bold", true}}),
                                        textOp("\n")})},
                          options);
        prompter.start();
        const auto &lines = prompter.controller->lines;
        QCOMPARE(lines.size(), 2);
        // The space at the break stays with the sub-line before it.
        QCOMPARE(lines[0].subLineTexts.first(), words + QLatin1Char(' '));
        // The bold line breaks earlier, and its sub-lines fit when measured in bold.
        QVERIFY(lines[1].subLineTexts.first().size() < lines[0].subLineTexts.first().size());
        QVERIFY(lines[1].subLineTexts.size() >= lines[0].subLineTexts.size());
        for (const QString &text : lines[1].subLineTexts)
            QVERIFY2(QFontMetricsF(bold).horizontalAdvance(text.trimmed()) <= width, qPrintable(text));
    }

    void margins_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<FullScreenMode>("mode");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("right");
        // Property margins are (10, 90) in every row.
        QTest::newRow("no") << QSizeF(1000, 600) << FullScreenMode::no << 100.0 << 100.0;
        QTest::newRow("fullWidth") << QSizeF(1000, 600) << FullScreenMode::fullWidth << 100.0 << 100.0;
        // A 4:3 frame 900 high is 1200 wide, which leaves 400, or 200 on each side. The property
        // margins alone would give 160; the two are not added up.
        QTest::newRow("fourByThree landscape") << QSizeF(1600, 900) << FullScreenMode::fourByThree << 200.0 << 200.0;
        // The frame is 900 * 16 / 9 = 1600 wide and leaves 200 on each side, the same as 10
        // percent of 2000.
        QTest::newRow("sixteenByNine wide") << QSizeF(2000, 900) << FullScreenMode::sixteenByNine << 200.0 << 200.0;
        // The view is too narrow for a frame to leave bars at the sides, so the property margins
        // decide: 10 percent of 900.
        QTest::newRow("fourByThree portrait") << QSizeF(900, 1600) << FullScreenMode::fourByThree << 90.0 << 90.0;
    }

    void margins()
    {
        QFETCH(QSizeF, size);
        QFETCH(FullScreenMode, mode);
        QFETCH(double, left);
        QFETCH(double, right);
        Options options;
        options.size = size;
        options.fullScreenMode = mode;
        options.properties = [](Properties &properties) { properties.setPrompterHorizontalMargin(MarginPair(10, 90)); };
        Prompter prompter({linesContent({QStringLiteral("text")})}, options);
        const Json diag = prompter.start()["diag"];
        QCOMPARE(prompter.controller->leftMargin, left);
        QCOMPARE(prompter.controller->rightMargin, right);
        // The width left for text is the view without both margins, for example 1600 - 200 - 200 =
        // 1200, and the lines are laid out to exactly that.
        QCOMPARE(diag["scrollableWidth"].get<double>(), size.width() - left - right);
        QCOMPARE(prompter.controller->lines.first().width, size.width() - left - right);
    }

    void fillerLinesSurroundTheText()
    {
        // The alignment sits on the newline, because a line's block format comes from the line end
        // that closes it. It therefore centres "first" and not "middle".
        Prompter prompter({Json::array({textOp("first"), textOp("\n", Json{{"align", "center"}}),
                                        textOp("middle\nlast\n")})});
        const Json result = prompter.start();
        const PrompterController &controller = *prompter.controller;
        const double fillerHeight = result["diag"]["_fillerLineHeight"].get<double>();
        QVERIFY(fillerHeight > 0);
        // As many filler lines as fit in the view, less one: a filler height of 75 would give 600
        // / 75 - 1 = 7. The same number goes before and after the text.
        const int count = int(600 / fillerHeight) - 1;
        QCOMPARE(controller.fillerLineCount(), count);
        QCOMPARE(result["diag"]["_fillerLineCount"].get<int>(), count);
        QCOMPARE(controller.lines.size(), 2 * count + 3);
        // With count filler lines in front, the first line of text has the index count.
        QCOMPARE(controller.lines[count].line.text(), QStringLiteral("first"));
        QCOMPARE(controller.lines[count].line.blockFormat().alignment(), Qt::AlignHCenter);
        QCOMPARE(controller.lines[count + 2].line.text(), QStringLiteral("last"));
        for (int i = 0; i < count; ++i) {
            QVERIFY(controller.lines[i].line.text().isEmpty());
            QVERIFY(controller.lines[controller.lines.size() - 1 - i].line.text().isEmpty());
            QCOMPARE(controller.lines[i].height, fillerHeight);
        }
        verifyLineGeometry(controller);
        // The document itself is never changed by the layout.
        QCOMPARE(controller.universalDocument().script(0).document()->blockCount(), 3);
        // The script in the result does contain the filler lines, so the layout works on a copy of
        // the document's script.
        QCOMPARE(UniversalScript::fromJson(result["script"])->document()->blockCount(), 2 * count + 3);
    }

    void editorCursorSuppressesFillerLines()
    {
        Options options;
        // Offset 0 already counts as an editor cursor; the fixture's default of -1 means none.
        options.editorCursorOffset = 0;
        Prompter prompter({linesContent({QStringLiteral("a"), QStringLiteral("b")}), linesContent({QStringLiteral("c")})},
                          options);
        Json diag = prompter.start()["diag"];
        QVERIFY(prompter.controller->fillerSuppressed);
        QCOMPARE(diag["_fillerLineCount"].get<int>(), 0);
        QCOMPARE(diag["_fillerLineHeight"].get<double>(), 0.0);
        QCOMPARE(prompter.controller->lines.size(), 2);
        // The suppression holds for the second script as well, not just for the one set up first.
        diag = prompter.start(1)["diag"];
        QCOMPARE(diag["_fillerLineCount"].get<int>(), 0);
        QCOMPARE(prompter.controller->lines.size(), 1);
    }

    void viewShorterThanOneFillerLine()
    {
        Options options;
        // 20 / height rounds down to 0, and 0 - 1 must be raised to 0 instead of becoming a
        // negative count. This differs from suppression, which the test checks separately.
        options.size = QSizeF(1000, 20);
        Prompter prompter({linesContent({QStringLiteral("a"), QStringLiteral("b")})}, options);
        const Json diag = prompter.start()["diag"];
        QVERIFY(diag["_fillerLineHeight"].get<double>() > 20);
        QCOMPARE(prompter.controller->fillerLineCount(), 0);
        QCOMPARE(prompter.controller->lines.size(), 2);
        QVERIFY(!prompter.controller->fillerSuppressed);
        // Without trailing filler lines there is no end to jump to; the start is the first line.
        prompter.state().pos = 7;
        // The press is still reported as handled although the position does not move.
        QCOMPARE(prompter.press(PrompterActions::toEnd), PrompterActions::toEnd);
        QCOMPARE(prompter.state().pos, 7.0);
        QCOMPARE(prompter.press(PrompterActions::toStart), PrompterActions::toStart);
        QCOMPARE(prompter.state().pos, 0.0);
    }

    void editorCursorSetsThePosition_data()
    {
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("subLine");
        // "abc\n" covers the offsets 0 to 3, so the cursors 2 and 3 both belong to the first line.
        QTest::newRow("first line") << 2 << 0 << 0;
        QTest::newRow("line end") << 3 << 0 << 0;
        // The paragraph starts at 4, so this cursor is on its line end. A subLine of -1 stands for
        // the last one, whose index depends on the font.
        QTest::newRow("wrapped sub-line") << 4 + int(longParagraph.size()) << 1 << -1;
        // A line of -1 means that no sub-line holds the cursor and that the earlier position is
        // expected to stay.
        QTest::newRow("beyond the text") << 100000 << -1 << -1;
    }

    void editorCursorSetsThePosition()
    {
        QFETCH(int, cursor);
        QFETCH(int, line);
        QFETCH(int, subLine);
        Options options;
        options.editorCursorOffset = cursor;
        Prompter prompter({linesContent({QStringLiteral("abc"), longParagraph, QStringLiteral("end")})}, options);
        // A position from an earlier set-up of the script stays when the cursor is in no sub-line.
        prompter.controller->scriptStates.insert(0, ScriptState(false, 0));
        prompter.controller->scriptStates[0].pos = 123;
        prompter.start();
        const auto &lines = prompter.controller->lines;
        if (line < 0) {
            QCOMPARE(prompter.state().pos, 123.0);
            return;
        }
        const auto &positions = lines[line].subLinePositions;
        QCOMPARE(prompter.state().pos, (subLine < 0 ? positions.last() : positions[subLine]).first);
    }

    // The editor's text holds the bookmark marks that the laid-out copy lacks: its cursor
    // and the offset handed back on closing count them.
    void editorOffsetsCountTheBookmarkMarks()
    {
        // Editor text: "abc\n" 0-3, the mark 4, "\n" 5, "two\n" 6-9, the mark 10, "\n" 11, "end\n" 12-15.
        const Json content = Json::array({textOp("abc\n"), bookmarkOp("A"), textOp("\ntwo\n"), bookmarkOp("B"),
                                          textOp("\nend\n")});
        Options options;
        options.editorCursorOffset = 9; // the end of "two", just before its line end
        Prompter prompter({content}, options);
        prompter.start();
        const auto &lines = prompter.controller->lines;
        // Only the marks go; their lines stay as empty lines, so the number of lines is unchanged.
        QCOMPARE(lines.size(), 5); // "abc", "", "two", "", "end"
        QCOMPARE(lines[2].line.text(), QStringLiteral("two"));
        // One mark lies before the cursor, so editor offset 9 is layout offset 8, the line end of
        // "two". Taken as it stands, 9 would be the empty line below.
        QCOMPARE(prompter.state().pos, lines[2].yPos);

        QList<int> synced;
        // The callback is shared by all controllers and captures a local list by reference. It has
        // to be cleared before this test ends, or a later onClose() would write to a list that is
        // gone.
        PrompterController::setEditorCursorSync([&synced](int, int offset) { synced.append(offset); });
        prompter.state().pos = lines[4].yPos; // "end" at the top
        prompter.controller->onClose();
        PrompterController::setEditorCursorSync({});
        // In the layout "end" begins at 10; the two marks before it make that 12 in the editor's
        // text.
        QCOMPARE(synced, QList<int>{12});
    }

    void bookmarkMarksAreRemoved()
    {
        Options options;
        options.editorCursorOffset = 0;
        const auto shortcut = KeyboardInputCommand(65, true, false, false);
        // 49 characters and a line end put the first bookmark line at offset 50.
        const QString firstLine(49, QLatin1Char('x'));
        Prompter prompter({Json::array({textOp(firstLine + "\n"), bookmarkOp("A"), textOp("\n"), bookmarkOp("B", shortcut),
                                        textOp("\n"), bookmarkOp("C"), textOp("\nend\n")})},
                          options);
        const Json result = prompter.start();
        const Json &offsets = result["bookmarkOffsets"];
        QCOMPARE(offsets.size(), 3u);
        // Without its mark a bookmark line is just a line end, so neighbouring bookmarks lie one
        // apart: 50, 51, 52. Offsets that still counted the marks would be 50, 52, 54.
        QCOMPARE(offsets[0]["documentOffset"].get<int>(), 50);
        QCOMPARE(offsets[1]["documentOffset"].get<int>(), 51);
        QCOMPARE(offsets[2]["documentOffset"].get<int>(), 52);
        // The bookmark's data is JSON text inside the JSON result and needs a second parse.
        QCOMPARE(parseJson(offsets[1]["bookmarkData"].get<std::string>())["label"], "B");

        const auto &lines = prompter.controller->lines;
        QCOMPARE(lines.size(), 5);
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(lines[i].line.text().isEmpty());
            QCOMPARE(lines[i].line.position(), 49 + i);
        }
        const auto &bookmarks = prompter.state().bookmarks;
        QCOMPARE(bookmarks.size(), 3);
        QCOMPARE(bookmarks[0].yPos, lines[1].yPos);
        QCOMPARE(bookmarks[2].yPos, lines[3].yPos);
        // A bookmark without a shortcut shows "N/A" where the next one shows its keys.
        QCOMPARE(bookmarks[0].title, QStringLiteral("(N/A) A"));
        QCOMPARE(bookmarks[1].shortcut, shortcut);
        QCOMPARE(bookmarks[1].title, QStringLiteral("(Control-A) B"));
        QCOMPARE(prompter.state().bookmarkMenuEntries.size(), 3);
    }

    void bookmarkLineWithTextIsNotABookmark()
    {
        // The mark shares its line with other text, so it is no bookmark and stays in the line as
        // an object replacement character.
        Prompter prompter({Json::array({textOp("before "), bookmarkOp("A"), textOp("\n")})});
        const Json result = prompter.start();
        QVERIFY(result["bookmarkOffsets"].empty());
        QVERIFY(prompter.state().bookmarks.isEmpty());
        // There is no editor cursor here, so the text starts after the filler lines.
        const int first = prompter.controller->fillerLineCount();
        QCOMPARE(prompter.controller->lines[first].line.text(), QStringLiteral("before ") + QChar::ObjectReplacementCharacter);
    }

    void receivedResultReproducesHostPositions()
    {
        const QList<Json> contents{Json::array({textOp(longParagraph + "\n\nabc\n"), bookmarkOp("A"),
                                                textOp("\n" + longParagraph + "\n")})};
        Options hostOptions;
        hostOptions.size = QSizeF(1920, 1080);
        hostOptions.mode = PrompterModes::host;
        Prompter host(contents, hostOptions);
        Json result = host.start();

        // A view much smaller than the host's, so a controller that laid the text out for itself
        // would get other line breaks and positions.
        Options controllerOptions;
        controllerOptions.size = QSizeF(700, 500);
        controllerOptions.mode = PrompterModes::controller;
        Prompter controller(contents, controllerOptions);
        // Must come before the set-up, which lays the script out in the size known at that moment.
        controller.controller->setHostDeviceSize(1920, 1080);
        // Through the wire: the result travels as JSON text.
        const Json received = parseJson(dumpJson(result));
        controller.controller->setupScript(0, received);

        const auto &hostLines = host.controller->lines;
        const auto &lines = controller.controller->lines;
        QCOMPARE(lines.size(), hostLines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QCOMPARE(lines[i].yPos, hostLines[i].yPos);
            QCOMPARE(lines[i].offsetRanges, hostLines[i].offsetRanges);
        }
        QCOMPARE(controller.controller->remoteViewSize, QSizeF(1920, 1080));
        // The smaller ratio wins, so the whole host view fits: 700 / 1920 is about 0.36 and 500 /
        // 1080 about 0.46.
        QCOMPARE(controller.controller->localViewScale, std::min(700.0 / 1920, 500.0 / 1080));
        QCOMPARE(controller.state().bookmarks.size(), 1);
        QCOMPARE(controller.state().bookmarks[0].yPos, host.state().bookmarks[0].yPos);

        // Each line takes the received width and height, whatever the local measurement says.
        for (std::size_t i = 0; i < result["lineDimensions"].size(); ++i)
            result["lineDimensions"][i] = Json{{"width", 500.0}, {"height", 10.0 + double(i)}};
        // lines is a reference into the controller, so after this second set-up it shows the new
        // layout. The line heights are 10, 11, 12 and so on, which puts the lines at 0, 10, 21 and
        // onwards.
        controller.controller->setupScript(0, result);
        double yPos = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QCOMPARE(lines[i].yPos, yPos);
            QCOMPARE(lines[i].width, 500.0);
            yPos += 10.0 + double(i);
        }
    }

    void malformedReceivedResultIsRefused()
    {
        Prompter prompter({linesContent({QStringLiteral("a")})});
        // An object without the expected parts must be refused with an exception, as must a script
        // index beyond the document.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, prompter.controller->setupScript(0, Json{{"script", 1}}));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, prompter.controller->setupScript(5, std::nullopt));
    }

    void receivedFillerLinesAreTheHosts()
    {
        // The host laid the script out for a shorter view than the one it reported before.
        const QList<Json> contents{linesContent({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})};
        Options options;
        options.size = QSizeF(1920, 300);
        options.mode = PrompterModes::host;
        Prompter host(contents, options);
        const Json result = host.start();
        options.mode = PrompterModes::controller;
        Prompter controller(contents, options);
        // From a height of 4000 the controller would work out far more filler lines than the host
        // has for 300, so equal counts prove that the received one is used.
        controller.controller->setHostDeviceSize(1920, 4000);
        controller.controller->setupScript(0, parseJson(dumpJson(result)));
        // start() does this for the host; here the set-up is called directly, so the state has to
        // be set by hand.
        controller.controller->configureState = ConfigureStates::start;

        QVERIFY(host.controller->fillerLineCount() > 0);
        QCOMPARE(controller.controller->fillerLineCount(), host.controller->fillerLineCount());
        // Both jumps are worked out from the filler count, so a differing count would put the two
        // views at different places.
        for (const PrompterActions action : {PrompterActions::toEnd, PrompterActions::toStart}) {
            host.press(action);
            controller.press(action);
            QCOMPARE(controller.state().pos, host.state().pos);
        }
    }

    void receivedFillerCountIsGuarded_data()
    {
        QTest::addColumn<int>("received");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("startPos");
        QTest::addColumn<double>("endPos");
        // Both jumps need a filler count within the lines; they do nothing otherwise.
        QTest::newRow("beyond the lines") << 1000000 << 1000000 << 20.0 << 20.0;
        // A negative count becomes 0: the start is then the first line at 0, and with no trailing
        // filler lines the jump to the end does nothing.
        QTest::newRow("negative") << -4 << 0 << 0.0 << 20.0;
    }

    void receivedFillerCountIsGuarded()
    {
        QFETCH(int, received);
        QFETCH(int, count);
        QFETCH(double, startPos);
        QFETCH(double, endPos);
        const QList<Json> contents{linesContent({QStringLiteral("one"), QStringLiteral("two")})};
        Prompter host(contents);
        Json result = host.start();
        result["diag"]["_fillerLineCount"] = received;
        Prompter controller(contents);
        controller.controller->setupScript(0, result);
        QCOMPARE(controller.controller->fillerLineCount(), count);
        // A start value other than 0 makes a jump to the start distinguishable from no jump. It is
        // set again below because the first jump may have moved it.
        controller.state().pos = 20;
        controller.press(PrompterActions::toStart);
        QCOMPARE(controller.state().pos, startPos);
        controller.state().pos = 20;
        controller.press(PrompterActions::toEnd);
        QCOMPARE(controller.state().pos, endPos);
    }

    void refusedSetupChangesNothing_data()
    {
        QTest::addColumn<FullScreenMode>("frameMode");
        QTest::addColumn<int>("scriptIndex");
        QTest::addColumn<QString>("received"); // "", "result", "unresolved properties", "no filler count"
        QTest::addColumn<QString>("message");
        const auto no = FullScreenMode::no;
        QTest::newRow("index beyond the document") << no << 2 << QString() << "Unexpected scriptIndex: 2";
        QTest::newRow("received index beyond the document") << no << 2 << "result" << "Unexpected scriptIndex: 2";
        QTest::newRow("received negative index") << no << -1 << "result" << "Unexpected scriptIndex: -1";
        QTest::newRow("received properties that do not resolve")
            << no << 1 << "unresolved properties" << "Unresolved value for property: prompterFontName";
        QTest::newRow("received result without the filler count")
            << no << 1 << "no filler count" << "Unexpected setupScriptResult: ";
        QTest::newRow("frame mode outside the enumeration")
            << FullScreenMode(9) << 1 << QString() << "Unexpected fullScreenMode: 9";
    }

    void refusedSetupChangesNothing()
    {
        QFETCH(FullScreenMode, frameMode);
        QFETCH(int, scriptIndex);
        QFETCH(QString, received);
        QFETCH(QString, message);
        // One line against thirty: if a refused set-up of the second script replaced part of the
        // first layout, the line count and total height would show it.
        const QList<Json> contents{linesContent({QStringLiteral("zero")}), linesContent(QStringList(30, QStringLiteral("one")))};
        Prompter prompter(contents);
        prompter.start();
        prompter.state().pos = 12;
        PrompterController &controller = *prompter.controller;
        // Kept as a pointer, so the later comparison asks for the very same object and not for an
        // equal copy.
        const UniversalScript *layoutScript = controller.layoutScript();
        const qsizetype lineCount = controller.lines.size();
        const double allLinesHeight = controller.allLinesHeight();
        const int fillerLineCount = controller.fillerLineCount();

        std::optional<Json> result;
        if (!received.isEmpty()) {
            Prompter host(contents);
            result = host.start(1);
            if (received == QLatin1String("unresolved properties")) {
                Json &properties = (*result)["script"]["properties"];
                // With each property but the level name empty, no value is left for the font name
                // to resolve to.
                for (auto &[key, value] : properties.items()) {
                    if (key != "levelName")
                        value = nullptr;
                }
            } else if (received == QLatin1String("no filler count")) {
                // The filler count lives in "diag", so dropping that part leaves a result that has
                // its script but not the count.
                result->erase("diag");
            }
        }
        // The frame mode is read by every set-up, so a mode outside the enumeration is
        // tried on a prompter that is set up already.
        Prompter framed(contents, Options{.fullScreenMode = frameMode, .properties = {}});
        // One of two prompters gets the failing call: the one already set up, whose state can be
        // compared, or the one built with the odd frame mode, which has no earlier layout.
        PrompterController &refusing = frameMode == FullScreenMode::no ? controller : *framed.controller;
        try {
            refusing.setupScript(scriptIndex, result);
            QFAIL("the set-up was not refused");
        } catch (const std::runtime_error &error) {
            // Compared as a beginning, because one of the expected messages is followed by text
            // that the test does not fix.
            QVERIFY2(QString::fromUtf8(error.what()).startsWith(message), error.what());
        }
        if (&refusing == framed.controller.get()) {
            // This prompter had no layout before the call, so the check is that none appeared and
            // that the active script is still 0, although 1 was asked for.
            QCOMPARE(framed.controller->activeScriptIndex(), 0);
            QVERIFY(framed.controller->scriptStates.isEmpty());
            QVERIFY(!framed.controller->layoutScript());
            return;
        }
        QCOMPARE(controller.activeScriptIndex(), 0);
        // No state may be left under the refused index, not even an empty one.
        QCOMPARE(controller.scriptStates.keys(), QList<int>{0});
        QCOMPARE(prompter.state().pos, 12.0);
        QCOMPARE(controller.layoutScript(), layoutScript);
        QCOMPARE(controller.lines.size(), lineCount);
        QCOMPARE(controller.allLinesHeight(), allLinesHeight);
        QCOMPARE(controller.fillerLineCount(), fillerLineCount);
        // View size, font and text are written at different points of a set-up, so each is
        // compared to find one that was changed before the refusal.
        QCOMPARE(controller.remoteViewSize, QSizeF(1000, 600));
        QCOMPARE(controller.customStyles.fontSize(), 64.0);
        QCOMPARE(controller.lines[fillerLineCount].line.text(), QStringLiteral("zero"));
    }

    void viewSizeIsBounded_data()
    {
        QTest::addColumn<QSizeF>("local");
        QTest::addColumn<bool>("hasHost");
        QTest::addColumn<QSizeF>("host");
        QTest::addColumn<QSizeF>("laidOut");
        const double infinity = std::numeric_limits<double>::infinity();
        const double max = PrompterController::maxViewExtent;
        // The bound also caps the number of filler lines: an infinite height would otherwise ask
        // for an endless number of them.
        QTest::newRow("infinite local height") << QSizeF(1000, infinity) << false << QSizeF() << QSizeF(1000, max);
        QTest::newRow("huge local width") << QSizeF(1e12, 600) << false << QSizeF() << QSizeF(max, 600);
        // Not a number becomes 0 instead of the maximum, as does the negative height in the last
        // row.
        QTest::newRow("local width not a number") << QSizeF(qQNaN(), 600) << false << QSizeF() << QSizeF(0, 600);
        QTest::newRow("huge host size") << QSizeF(1000, 600) << true << QSizeF(1e9, 1e9) << QSizeF(max, max);
        QTest::newRow("negative host height") << QSizeF(1000, 600) << true << QSizeF(1920, -5) << QSizeF(1920, 0);
    }

    void viewSizeIsBounded()
    {
        QFETCH(QSizeF, local);
        QFETCH(bool, hasHost);
        QFETCH(QSizeF, host);
        QFETCH(QSizeF, laidOut);
        Options options;
        options.size = local;
        Prompter prompter({linesContent({QStringLiteral("a")})}, options);
        // Without a host size the local view is the one laid out, so the first three rows bound
        // the local size and the last two the host's.
        if (hasHost)
            prompter.controller->setHostDeviceSize(host.width(), host.height());
        const Json diag = prompter.start()["diag"];
        QCOMPARE(prompter.controller->remoteViewSize, laidOut);
        const double fillerHeight = diag["_fillerLineHeight"].get<double>();
        QVERIFY(fillerHeight > 0);
        // For a height of 0 the formula gives -1, which is raised to 0 and leaves the single line
        // of text.
        const int count = std::max(0, int(laidOut.height() / fillerHeight) - 1);
        QCOMPARE(prompter.controller->fillerLineCount(), count);
        QCOMPARE(prompter.controller->lines.size(), 2 * count + 1);
    }

    void mirroring_data()
    {
        QTest::addColumn<PrompterModes>("mode");
        QTest::addColumn<bool>("onHost");
        QTest::addColumn<bool>("onController");
        QTest::addColumn<bool>("reversed");
        // The mode picks the setting: the host follows the one for the host, stand-alone and
        // controller follow the one for the controller. The rows "on controller only" and "on host
        // only" switch on just the setting that must be ignored.
        QTest::newRow("host, on host") << PrompterModes::host << true << false << true;
        QTest::newRow("host, on controller only") << PrompterModes::host << false << true << false;
        QTest::newRow("standalone, on host only") << PrompterModes::standAlone << true << false << false;
        QTest::newRow("standalone, on controller") << PrompterModes::standAlone << false << true << true;
        QTest::newRow("controller, on controller") << PrompterModes::controller << false << true << true;
    }

    void mirroring()
    {
        QFETCH(PrompterModes, mode);
        QFETCH(bool, onHost);
        QFETCH(bool, onController);
        QFETCH(bool, reversed);
        Options options;
        options.mode = mode;
        // Capturing by reference is enough, because the fixture applies this function while the
        // Prompter is being constructed.
        options.properties = [&](Properties &properties) {
            properties.setPrompterReverseTextOnHost(onHost);
            properties.setPrompterReverseTextOnController(onController);
        };
        Prompter prompter({linesContent({QStringLiteral("a")})}, options);
        prompter.start();
        QCOMPARE(prompter.controller->isReversed, reversed);
        const QMatrix4x4 &matrix = prompter.controller->matrixLine;
        // A flat line is mirrored about the vertical axis and otherwise left in place.
        QCOMPARE(matrix.map(QPointF(10, 5)), QPointF(reversed ? -10 : 10, 5));
        // This entry gives the perspective. A flat point has z = 0, so the mapping above does not
        // show it; the sign is left open since mirroring may turn it.
        QCOMPARE(std::abs(matrix(3, 2)), 0.001f);
    }

    void resultMapShape()
    {
        Options options;
        options.properties = [](Properties &properties) {
            // Given in tenths here and as a fraction on the controller: 3 becomes 0.3. The marker
            // position is in percent, so 25 becomes 0.25.
            properties.setPrompterIndicatorOpacity(3);
            properties.setPrompterCueMarkerVerticalPosition(25.0);
            properties.setPrompterProgressIndicatorType(QStringLiteral("remainingTime"));
            properties.setPrompterCueMarkerImage(QStringLiteral("Chevron Right"));
        };
        Prompter prompter({linesContent({QStringLiteral("abc")})}, options);
        const Json result = prompter.start();
        QStringList keys;
        for (const auto &[key, value] : result.items())
            keys.append(QString::fromStdString(key));
        // The lists compare the order of the keys too, so a key that is added or moved has to be
        // changed here as well.
        QCOMPARE(keys, (QStringList{"diag", "script", "bookmarkOffsets", "lineDimensions"}));
        QStringList diagKeys;
        for (const auto &[key, value] : result["diag"].items())
            diagKeys.append(QString::fromStdString(key));
        QCOMPARE(diagKeys, (QStringList{"remoteViewSize.width", "remoteViewSize.height", "localViewSize.width",
                                        "localViewSize.height", "scaleWidth", "scaleHeight", "localViewScale",
                                        "leftMargin", "rightMargin", "cueMarkerSize", "scrollableWidth",
                                        "_fillerLineHeight", "_fillerLineCount", "_allLinesHeight", "lines.length",
                                        "lines"}));
        const int first = prompter.controller->fillerLineCount();
        const Json &line = result["diag"]["lines"][first];
        QCOMPARE(line["plainText"], "abc\n");
        QCOMPARE(line["length"], 4);
        // Each filler line takes one offset, its line end, so the text starts at the offset equal
        // to the number of filler lines. With 7 of them the range reads "7-10".
        const int start = first;
        QCOMPARE(line["subLines"][0]["offsetRanges"].get<std::string>(),
                 std::to_string(start) + "-" + std::to_string(start + 3));
        QCOMPARE(result["lineDimensions"].size(), size_t(prompter.controller->lines.size()));
        QCOMPARE(prompter.controller->indicatorOpacity, 0.3);
        QCOMPARE(prompter.controller->cueMarkerVerticalPercentage, 0.25);
        QCOMPARE(prompter.controller->progressIndicatorType, ProgressIndicatorTypes::remainingTime);
        // The image is set by its name and must come out as the icon data of the entry found under
        // it, here the last one in the list.
        QCOMPARE(prompter.controller->cueMarkerImage, GlobalController::supportedCueMarkerImages().last().iconData);
    }

    // Empty lines cost the diagnostics nothing past their first lines; the geometry keeps them all.
    void diagnosticsDescribeTheFirstLinesOnly()
    {
        // A text of nothing but line ends gives that many empty lines, and the filler lines come
        // on top, hence the greater-than below.
        Prompter prompter({Json::array({textOp(QString(3 * PrompterLayout::maxDiagLines, u'\n'))})});
        const Json result = prompter.start();
        const qsizetype count = prompter.controller->lines.size();
        QVERIFY(count > 3 * PrompterLayout::maxDiagLines);
        // The length still reports the full count although the list beside it is cut off.
        QCOMPARE(result["diag"]["lines.length"], count);
        QCOMPARE(result["diag"]["lines"].size(), size_t(PrompterLayout::maxDiagLines));
        // The dimensions may not be cut, because a receiving prompter takes the width and height
        // of each line from them.
        QCOMPARE(result["lineDimensions"].size(), size_t(count));
    }
};

KESTROVA_CORE_TEST_MAIN(TestScriptLayout)
#include "tst_scriptlayout.moc"

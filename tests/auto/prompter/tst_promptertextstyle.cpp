/*
 * Compares the line ends reported by PrompterTextStyle::layoutParagraph with those of Qt's plain
 * word wrapping, mostly for texts with very long runs. Each row gives a text, its formats and a
 * width; the test measures it with the style, while wrappedAtWords() lays the same paragraph out
 * independently with the same font.
 */
#include "kestrovatest.h"

#include "prompter/promptertextstyle.h"

#include <QTextLayout>

using namespace kestrova;

namespace {

const QString words = QStringLiteral("some words here, ");

// Where Qt's own wrapping at word boundaries ends each line of the paragraph.
QList<int> wrappedAtWords(const PrompterTextStyle &style, const PrompterParagraph &paragraph, double width)
{
    QTextLayout layout(paragraph.text, style.font());
    layout.setFormats(paragraph.formats);
    QTextOption option(paragraph.alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<int> ends;
    layout.beginLayout();
    // createLine() returns an invalid line once the text is used up, which ends the loop.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ends.append(line.textStart() + line.textLength());
    }
    layout.endLayout();
    // The ends collected so far lie one past each line. Inner lines report their last character
    // instead, while the last line keeps the position of the paragraph's line end: "abcdef" broken
    // after "abc" gives 3 and 6, which becomes 2 and 6.
    for (qsizetype k = 0; k + 1 < ends.size(); ++k)
        ends[k] -= 1;
    return ends;
}

QList<QTextLayout::FormatRange> boldRange(int start, int length)
{
    // Weight and size both change, so glyph widths differ in the middle of the run.
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(30);
    return {{start, length, bold}};
}

} // namespace

class TestPrompterTextStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Long runs without a break opportunity are wrapped in linear time; every line still ends
    // where wrapping at word boundaries ends it.
    void longRunsWrapLikeWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QTextLayout::FormatRange>>("formats");
        QTest::addColumn<double>("width");
        const QList<QTextLayout::FormatRange> none;
        QTest::newRow("word alone") << QString(3000, QLatin1Char('x')) << none << 600.0;
        QTest::newRow("words around a word") << words + QString(3000, QLatin1Char('W')) + words << none << 700.0;
        QTest::newRow("run after a space that cannot break") << words + QString(400, QLatin1Char('.')) << none << 217.0;
        QTest::newRow("run of narrow glyphs") << QString(2000, QLatin1Char('i')) + QStringLiteral(" (x) ") + words
                                              << none << 1516.0;
        // Zero-width spaces take no room, so a line can hold far more characters than its width
        // suggests.
        QTest::newRow("zero-width run fits on a line")
            << QString(1500, QChar(0x200B)) + QStringLiteral("ab cdefghijklmnopqrstuvwxyzabcdef") << none << 300.0;
        QTest::newRow("soft hyphens") << QString(1500, QChar(0x00AD)) + QStringLiteral("\u4e2d\u6587\u3002") << none
                                      << 584.0;
        QTest::newRow("runs of no-break spaces") << QString(800, QChar(0x00A0)) + words + QString(800, QChar(0x00A0))
                                                 << none << 300.0;
        QTest::newRow("bold in a word") << QString(3000, QLatin1Char('x')) << boldRange(1000, 300) << 600.0;
        QTest::newRow("ideographs") << QString(3000, QChar(0x6587)) << none << 640.0;
        // Not even one glyph fits, yet each line must still take some text, or the layout would
        // not end.
        QTest::newRow("narrower than a glyph") << QString(500, QLatin1Char('m')) << none << 10.0;
        QTest::newRow("words only") << words.repeated(40) << none << 500.0;
    }
    void longRunsWrapLikeWords()
    {
        QFETCH(QString, text);
        QFETCH(QList<QTextLayout::FormatRange>, formats);
        QFETCH(double, width);
        const PrompterTextStyle style(QStringLiteral("Roboto"), 64, Qt::white, 0);
        const PrompterParagraph paragraph{text, formats, Qt::AlignLeft};
        QTextLayout layout;
        const LineMeasurement measured = style.layoutParagraph(layout, paragraph, width);
        QCOMPARE(measured.endOffsets, wrappedAtWords(style, paragraph, width));
        // The layout must come back with the normal wrap mode, whatever was set while measuring.
        QCOMPARE(layout.textOption().wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    }
};

KESTROVA_CORE_TEST_MAIN(TestPrompterTextStyle)
#include "tst_promptertextstyle.moc"

/*
 * Checks that cached pictures of prompter lines match what direct drawing gives, and that only
 * what lies near the view is drawn and kept. Each test builds lines from a text document, hands
 * them to a cache with a style, a transform, a background and a pixel ratio, and asks for
 * pictures. The tests of drawing ahead first set a range with keepOnly, then wait for the worker,
 * and only then read the counts, since drawing goes on in the background. Pictures are compared
 * with a second cache that draws on demand, or with one reference picture of the whole paragraph.
 */
#include "kestrovatest.h"

#include "prompter/prompterlinecache.h"
#include "prompter/promptertextstyle.h"

#include <QPainter>
#include <QTextDocument>

using namespace kestrova;

namespace {

// The rightmost pixel column that differs from the background, -1 when none does.
int inkRight(const QImage &image, const QColor &background)
{
    // Scans columns from the right edge inwards, so the first differing pixel decides the result.
    // The column is in raw image pixels, whatever the device pixel ratio.
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != background)
                return x;
        }
    }
    return -1;
}

// The paragraph drawn as one picture, as tall as the whole paragraph.
QImage onePicture(const PrompterParagraph &paragraph, const PrompterTextStyle &style, const QTransform &lineTransform,
                  const QColor &background, double ratio, const QSizeF &size)
{
    QTextLayout layout;
    style.layoutParagraph(layout, paragraph, size.width());
    // Rounded up so that a fractional size loses no row or column. The format matters too, as
    // image equality also compares formats.
    QImage picture(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)), QImage::Format_RGB32);
    picture.fill(background);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Layout and transform work in logical units; this one scale turns them into pixels.
    painter.scale(ratio, ratio);
    const QPointF centre(size.width() / 2, size.height() / 2);
    // Applies the transform about the centre of the paragraph instead of its corner. With a width
    // of 400, turning by -1 moves x = 0 to 400; about the corner, everything would land at
    // negative coordinates, outside the picture.
    painter.translate(centre);
    painter.setTransform(lineTransform, true);
    painter.translate(-centre);
    painter.setPen(style.color());
    painter.setFont(style.font());
    layout.draw(&painter, QPointF(0, 0));
    return picture;
}

} // namespace

class TestPrompterLineCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A controller draws a larger host's view scaled down: its pictures shrink with the view.
    void picturesFollowTheirPixelRatio()
    {
        QTextDocument document(QStringLiteral("Wide words"));
        const QColor background(Qt::black);
        const PrompterTextStyle style(QStringLiteral("Roboto"), 64, Qt::white, 0);
        const QList<PrompterLine> lines{PrompterLine{document.begin(), 0, 600, 90, {}, {}, {}}};
        PrompterLineCache full(lines, style, QTransform(), background, 1);
        PrompterLineCache half(lines, style, QTransform(), background, 0.5);
        const QImage &fullPicture = full.image(0);
        const QImage &halfPicture = half.image(0);
        // Both pictures report the same logical size: at ratio 0.5, 300 by 45 pixels still stand
        // for 600 by 90.
        QCOMPARE(fullPicture.deviceIndependentSize(), QSizeF(600, 90));
        QCOMPARE(halfPicture.deviceIndependentSize(), QSizeF(600, 90));
        const int fullInk = inkRight(fullPicture, background);
        // Guards against blank pictures. Without ink both scans give -1, and the comparison below
        // would pass with a difference of 1.
        QVERIFY(fullInk > 100);
        // Text drawn at half size need not end on exactly half the column, because of rounding and
        // antialiasing, hence the two pixels of leeway.
        QVERIFY2(std::abs(inkRight(halfPicture, background) - fullInk / 2) <= 2,
                 qPrintable(QString::number(inkRight(halfPicture, background))));
    }

    // Lines about to scroll into view are drawn by the worker, exactly as a frame would draw them,
    // and a frame then only takes them; lines outside the kept range are neither drawn nor kept.
    void workerDrawsAheadWhatAFrameWouldDraw()
    {
        QTextDocument document(QStringLiteral("First paragraph of words\nSecond one, mirrored\nThird\nFourth"));
        const QColor background(Qt::darkBlue);
        const PrompterTextStyle style(QStringLiteral("Roboto"), 48, Qt::yellow, 0);
        QList<PrompterLine> lines;
        // The size is read before the append, so the four lines start at 0, 80, 160 and 240.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            lines.append(PrompterLine{block, 80.0 * lines.size(), 500, 80, {}, {}, {}});
        const QTransform mirror = QTransform::fromScale(-1, 1);
        // Two caches with equal input: the first gets its pictures from the worker, the second is
        // never given a range and draws when asked.
        PrompterLineCache ahead(lines, style, mirror, background, 1);
        PrompterLineCache direct(lines, style, mirror, background, 1);

        // The range reaches 10 units into the third line, which spans 160 to 240, and stops short
        // of the fourth.
        ahead.keepOnly(0, 170);
        ahead.waitForWorker();
        QCOMPARE(ahead.imageCount(), 3);
        QCOMPARE(ahead.drawCount(), 3);
        for (qsizetype index = 0; index < 3; ++index)
            QVERIFY2(ahead.image(index) == direct.image(index), qPrintable(QString::number(index)));
        // Still three: taking the pictures must not have drawn them again.
        QCOMPARE(ahead.drawCount(), 3);

        // Now the third and fourth lines are in range. The first two are dropped within the call,
        // leaving one picture before the worker adds the fourth line's, and the third is not
        // redrawn, so the total becomes 4.
        ahead.keepOnly(200, 400);
        QCOMPARE(ahead.imageCount(), 1);
        ahead.waitForWorker();
        QCOMPARE(ahead.imageCount(), 2);
        QCOMPARE(ahead.drawCount(), 4);
    }

    // A paragraph several bands tall: only the bands crossing the kept range are drawn and kept,
    // none is taller than a band, and together they are the paragraph's one picture, pixel for pixel.
    void aTallParagraphIsDrawnInBands_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QTransform>("lineTransform");
        // Top and bottom are logical distances from the start of the tall paragraph; the bands
        // expected follow from them times the ratio. At 0.5, 2200 to 4300 covers pixel rows 1100
        // to 2150; at 2, 2100 to 2600 covers rows 4200 to 5200.
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<QList<int>>("bands");
        const QTransform upsideDown = QTransform::fromScale(-1, -1);
        QTest::newRow("middle") << 1.0 << QTransform() << 1200.0 << 2400.0 << QList<int>{1, 2};
        QTest::newRow("first") << 1.0 << QTransform() << 10.0 << 300.0 << QList<int>{0};
        // Bands count from the top of the picture as shown, after turning, so the range is not
        // flipped to find them.
        QTest::newRow("upside down") << 1.0 << upsideDown << 2200.0 << 3200.0 << QList<int>{2, 3};
        QTest::newRow("half ratio") << 0.5 << QTransform() << 2200.0 << 4300.0 << QList<int>{1, 2};
        QTest::newRow("double ratio") << 2.0 << QTransform() << 2100.0 << 2600.0 << QList<int>{4, 5};
    }

    void aTallParagraphIsDrawnInBands()
    {
        QFETCH(double, ratio);
        QFETCH(QTransform, lineTransform);
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(QList<int>, bands);
        QString text;
        // Stepping by 7919 modulo 1000 gives word0, word919, word838 and so on without repeats,
        // the same in each run. Bands with different text make a swapped or shifted one show up.
        for (int word = 0; word < 400; ++word)
            text += QStringLiteral("word%1 ").arg(word * 7919 % 1000);
        QTextDocument document(QStringLiteral("Short\n") + text);
        const QColor background(Qt::darkBlue);
        const PrompterTextStyle style(QStringLiteral("Roboto"), 48, Qt::yellow, 0);
        const double width = 400;
        QTextLayout layout;
        // The height comes from the same layout call the reference picture uses, so the line is
        // exactly as tall as its text.
        const double height = style.layoutParagraph(layout, PrompterParagraph::of(document.lastBlock()), width).height;
        // Makes sure the font and width really give at least five bands; a shorter paragraph would
        // not test the split.
        QVERIFY2(height * ratio > 4 * PrompterLineCache::bandPixels, qPrintable(QString::number(height)));
        const QList<PrompterLine> lines{PrompterLine{document.begin(), 0, width, 100, {}, {}, {}},
                                        PrompterLine{document.lastBlock(), 100, width, height, {}, {}, {}}};
        PrompterLineCache cache(lines, style, lineTransform, background, ratio);

        // The tall paragraph starts at 100, below the short line, so its own distances are shifted
        // by that much. Each row starts at 110 or lower, which leaves the short line out of the
        // kept range.
        cache.keepOnly(100 + top, 100 + bottom);
        cache.waitForWorker();
        QList<std::pair<qsizetype, int>> expected;
        for (const int band : bands)
            expected.append({1, band});
        QList<std::pair<qsizetype, int>> kept = cache.keptBands();
        // Sorted because the order in which bands are kept is not part of what is tested.
        std::sort(kept.begin(), kept.end());
        QCOMPARE(kept, expected);
        // Has to come before the loop below, which asks for each band, including those outside the
        // range that were not drawn yet.
        QCOMPARE(cache.drawCount(), bands.size());

        const QImage whole = onePicture(PrompterParagraph::of(document.lastBlock()), style, lineTransform,
                                        background, ratio, QSizeF(width, height));
        const int bandPixels = PrompterLineCache::bandPixels;
        // Division rounded up: were a band 1000 pixels, a picture of 2500 rows would need (2500 +
        // 999) / 1000 = 3.
        QCOMPARE(cache.bandCount(1), (whole.height() + bandPixels - 1) / bandPixels);
        for (int band = 0; band < cache.bandCount(1); ++band) {
            const QImage &picture = cache.image(1, band);
            // Each band is full height except possibly the last, which holds the remaining rows.
            QCOMPARE(picture.height(), std::min(whole.height() - band * bandPixels, bandPixels));
            QCOMPARE(picture.devicePixelRatio(), ratio);
            // A copy brought to the reference's ratio of 1, so both sides are compared as plain
            // pixels; the cached picture keeps its own ratio.
            QImage plain = picture;
            plain.setDevicePixelRatio(1);
            QVERIFY2(plain == whole.copy(0, band * bandPixels, whole.width(), picture.height()),
                     qPrintable(QStringLiteral("band %1").arg(band)));
        }
    }
};

KESTROVA_CORE_TEST_MAIN(TestPrompterLineCache)
#include "tst_prompterlinecache.moc"

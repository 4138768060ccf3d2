#include "kestrovatest.h"

#include "prompter/prompterlinecache.h"
#include "prompter/promptertextstyle.h"

#include <QTextDocument>

using namespace kestrova;

namespace {

// The rightmost pixel column that differs from the background, -1 when none does.
int inkRight(const QImage &image, const QColor &background)
{
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != background)
                return x;
        }
    }
    return -1;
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
        QCOMPARE(fullPicture.deviceIndependentSize(), QSizeF(600, 90));
        QCOMPARE(halfPicture.deviceIndependentSize(), QSizeF(600, 90));
        const int fullInk = inkRight(fullPicture, background);
        QVERIFY(fullInk > 100);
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
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            lines.append(PrompterLine{block, 80.0 * lines.size(), 500, 80, {}, {}, {}});
        const QTransform mirror = QTransform::fromScale(-1, 1);
        PrompterLineCache ahead(lines, style, mirror, background, 1);
        PrompterLineCache direct(lines, style, mirror, background, 1);

        ahead.keepOnly(0, 170);
        ahead.waitForWorker();
        QCOMPARE(ahead.imageCount(), 3);
        QCOMPARE(ahead.drawCount(), 3);
        for (qsizetype index = 0; index < 3; ++index)
            QVERIFY2(ahead.image(index) == direct.image(index), qPrintable(QString::number(index)));
        QCOMPARE(ahead.drawCount(), 3);

        ahead.keepOnly(200, 400);
        QCOMPARE(ahead.imageCount(), 1);
        ahead.waitForWorker();
        QCOMPARE(ahead.imageCount(), 2);
        QCOMPARE(ahead.drawCount(), 4);
    }
};

KESTROVA_CORE_TEST_MAIN(TestPrompterLineCache)
#include "tst_prompterlinecache.moc"

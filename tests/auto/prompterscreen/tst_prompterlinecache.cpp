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
};

KESTROVA_CORE_TEST_MAIN(TestPrompterLineCache)
#include "tst_prompterlinecache.moc"

#include "kestrovauitest.h"

#include "widgets/paintcache.h"

#include <QImage>

using namespace kestrova;

class TestPaintCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A picture is rendered again exactly when its key, size or pixel ratio change, or after clear().
    void rendersOnlyWhenSomethingChanged()
    {
        PaintCache<int> cache;
        int renders = 0;
        const auto picture = [&](int key, QSize size, qreal ratio) {
            return cache.picture(size, ratio, key, [&](QPainter &painter) {
                ++renders;
                painter.fillRect(QRect(QPoint(), size), QColor::fromRgb(key, 0, 0));
            });
        };
        picture(1, {10, 10}, 1);
        QCOMPARE(renders, 1);
        picture(1, {10, 10}, 1);
        QCOMPARE(renders, 1);
        QCOMPARE(picture(2, {10, 10}, 1).toImage().pixelColor(5, 5), QColor::fromRgb(2, 0, 0));
        QCOMPARE(renders, 2);
        QCOMPARE(picture(2, {12, 10}, 1).size(), QSize(12, 10));
        QCOMPARE(renders, 3);
        const QPixmap &sharp = picture(2, {12, 10}, 2);
        QCOMPARE(renders, 4);
        QCOMPARE(sharp.size(), QSize(24, 20));
        QCOMPARE(sharp.devicePixelRatio(), 2.0);
        cache.clear();
        picture(2, {12, 10}, 2);
        QCOMPARE(renders, 5);
        // Nothing to draw into: no render, and no picture.
        QVERIFY(picture(2, {0, 10}, 2).isNull());
        QCOMPARE(renders, 5);
    }

    // Each render starts from a clear picture: what a former key drew does not show through.
    void rendersOnAClearPicture()
    {
        PaintCache<bool> cache;
        cache.picture({4, 4}, 1, true, [](QPainter &painter) { painter.fillRect(0, 0, 4, 4, Qt::red); });
        const QImage half = cache.picture({4, 4}, 1, false, [](QPainter &painter) {
            painter.fillRect(0, 0, 2, 4, Qt::blue);
        }).toImage();
        QCOMPARE(half.pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(half.pixelColor(3, 0).alpha(), 0);
    }
};

QTEST_MAIN(TestPaintCache)
#include "tst_paintcache.moc"

#include "kestrovauitest.h"

#include "widgets/colorswatchlist.h"
#include "widgets/materialcolorpicker.h"
#include "widgets/materialpalette.h"

using namespace kestrova;

class TestMaterialColorPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void palette()
    {
        const auto &families = MaterialPalette::families();
        QCOMPARE(families.size(), 20);
        QCOMPARE(families.at(1).shades.size(), 14); // red 50..900, red accent 100..700
        QCOMPARE(families.at(1).shades.at(10), QRgb(0xFFFF8A80));
        QCOMPARE(families.at(18).shades.size(), 12); // grey
        QCOMPARE(families.at(17).shades.size(), 10); // brown has no accent
        QCOMPARE(families.at(6).swatch, QRgb(0xFF2196F3));
    }

    void startSelection_data()
    {
        QTest::addColumn<QColor>("start");
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("shade");
        QTest::newRow("white selects the black family") << QColor(Qt::white) << 0 << 1;
        QTest::newRow("grey 350") << QColor::fromRgba(0xFFD6D6D6) << 18 << 4;
        QTest::newRow("transparent selects nothing") << QColor(Qt::transparent) << 1 << -1;
        QTest::newRow("blue accent 400") << QColor::fromRgba(0xFF2979FF) << 6 << 12;
    }
    void startSelection()
    {
        QFETCH(QColor, start);
        QFETCH(int, family);
        QFETCH(int, shade);
        MaterialColorPicker picker(start, {}, QSize(1280, 800));
        QCOMPARE(picker.selectedFamily(), family);
        QCOMPARE(picker.selectedShade(), shade);
        QCOMPARE(picker.familyStrip()->selected(), family);
    }

    void tapBlueThenThirdBar_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::newRow("portrait") << QSize(700, 800);
        QTest::newRow("landscape") << QSize(1280, 800);
    }
    void tapBlueThenThirdBar()
    {
        QFETCH(QSize, available);
        QList<QColor> reported;
        MaterialColorPicker picker(QColor(Qt::transparent), [&reported](const QColor &c) { reported << c; }, available);
        picker.show();
        QCOMPARE(picker.isPortrait(), available.width() <= available.height());
        QCOMPARE(picker.size(), available / 2);
        QTest::mouseClick(picker.familyStrip(), Qt::LeftButton, {}, picker.familyStrip()->itemRect(6).center());
        QVERIFY(reported.isEmpty()); // choosing a family reports nothing
        QTest::mouseClick(picker.shadeList(), Qt::LeftButton, {}, picker.shadeList()->itemRect(2).center());
        QCOMPARE(reported, QList<QColor>{QColor::fromRgba(0xFF90CAF9)}); // blue 200
        QCOMPARE(picker.selectedShade(), 2);
        // Another family keeps the chosen colour, which it does not show.
        QTest::mouseClick(picker.familyStrip(), Qt::LeftButton, {}, picker.familyStrip()->itemRect(1).center());
        QCOMPARE(picker.selectedShade(), -1);
        QCOMPARE(picker.selectedColor(), std::optional<QRgb>(0xFF90CAF9));
    }
};

KESTROVA_UI_TEST_MAIN(TestMaterialColorPicker)
#include "tst_materialcolorpicker.moc"

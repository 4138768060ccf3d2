#include "kestrovauitest.h"

#include "widgets/colorswatchlist.h"
#include "widgets/materialcolorpicker.h"
#include "widgets/materialpalette.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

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
        QCOMPARE(picker.sizeHint(), available / 2);
        QCOMPARE(picker.maximumSize(), available / 2);
        picker.resize(picker.sizeHint());
        picker.show();
        QCOMPARE(picker.isPortrait(), available.width() <= available.height());
        QTest::mouseClick(picker.familyStrip(), Qt::LeftButton, {}, picker.familyStrip()->itemRect(6).center());
        QVERIFY(reported.isEmpty()); // choosing a family reports nothing
        // Nor does the mouse bring up the keyboard's ring.
        QVERIFY(!picker.familyStrip()->showsRing() && !picker.shadeList()->showsRing());
        QTest::mouseClick(picker.shadeList(), Qt::LeftButton, {}, picker.shadeList()->itemRect(2).center());
        QCOMPARE(reported, QList<QColor>{QColor::fromRgba(0xFF90CAF9)}); // blue 200
        QCOMPARE(picker.selectedShade(), 2);
        // Another family keeps the chosen colour, which it does not show.
        QTest::mouseClick(picker.familyStrip(), Qt::LeftButton, {}, picker.familyStrip()->itemRect(1).center());
        QCOMPARE(picker.selectedShade(), -1);
        QCOMPARE(picker.selectedColor(), std::optional<QRgb>(0xFF90CAF9));
    }

    // From the keyboard alone: the families first, Return chooses one and moves on to its
    // shades, Return there reports the shade; Escape is left to the dialog.
    void keyboardPicksAFamilyThenAShade_data() { tapBlueThenThirdBar_data(); }
    void keyboardPicksAFamilyThenAShade()
    {
        QFETCH(QSize, available);
        QList<QColor> reported;
        MaterialColorPicker picker(QColor(Qt::transparent), [&reported](const QColor &c) { reported << c; }, available);
        picker.resize(picker.sizeHint());
        picker.show();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        picker.setFocus();
        QVERIFY(picker.familyStrip()->hasFocus());
        QCOMPARE(picker.familyStrip()->current(), 1); // red, the family shown
        QVERIFY(!picker.familyStrip()->showsRing()); // until a key is pressed
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(QApplication::focusWidget(), picker.isPortrait() ? Qt::Key_Down : Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(picker.selectedFamily(), 6); // blue
        QVERIFY(reported.isEmpty());
        QVERIFY(picker.shadeList()->showsRing());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(reported, QList<QColor>{QColor::fromRgba(0xFF90CAF9)}); // blue 200
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(picker.shadeList(), &escape);
        QVERIFY(!escape.isAccepted());
    }

    // The keyboard starts on the shade chosen before.
    void keyboardStartsOnTheChosenShade()
    {
        MaterialColorPicker picker(QColor::fromRgba(0xFF2979FF), {}, QSize(1280, 800));
        picker.show();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        picker.setFocus();
        QVERIFY(picker.shadeList()->hasFocus());
        QCOMPARE(picker.shadeList()->current(), 12);
    }

    // The card's own colour is outlined and glows in opaque grey 300; the picker takes the card
    // colour from its palette, so the settings screen's picker outlines white on a white card.
    void cardColourIsOutlinedInGrey300_data()
    {
        QTest::addColumn<QColor>("card");
        QTest::addColumn<int>("outlined"); // in the black family: 0 black, 1 white
        QTest::newRow("white card") << QColor(Qt::white) << 1;
        QTest::newRow("black card") << QColor(Qt::black) << 0;
    }
    void cardColourIsOutlinedInGrey300()
    {
        QFETCH(QColor, card);
        QFETCH(int, outlined);
        QWidget parent;
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Base, card);
        parent.setPalette(palette);
        auto *picker = new MaterialColorPicker(QColor(Qt::white), {}, QSize(700, 800), &parent);
        ColorSwatchList *shades = picker->shadeList();
        QCOMPARE(picker->selectedFamily(), 0);
        QCOMPARE(shades->isOutlined(outlined), true);
        QCOMPARE(shades->isOutlined(1 - outlined), false);
        QCOMPARE(shades->glowColor(outlined), QColor::fromRgba(0xFFE0E0E0));
        QCOMPARE(shades->glowColor(outlined).alpha(), 255);
        QCOMPARE(shades->glowColor(1 - outlined), 1 - outlined == 0 ? QColor(Qt::black) : QColor(Qt::white));
    }

    // A new selection's glow comes in over 300 ms.
    void glowChangeIsAnimated()
    {
        ColorSwatchList list(ColorSwatchList::Shape::circle, Qt::Vertical, QSize(25, 25));
        list.setColors({0xFFF44336, 0xFF2196F3});
        list.show();
        list.setSelected(0);
        QTRY_COMPARE(list.glowProgress(), 1.0);
        list.setSelected(1);
        QVERIFY(list.glowProgress() < 1.0);
        QTest::qWait(ColorSwatchList::glowDurationMs / 3);
        QVERIFY(list.glowProgress() > 0.0 && list.glowProgress() < 1.0);
        QTRY_COMPARE(list.glowProgress(), 1.0);
    }

    // The ordinary wheel scrolls a horizontal row of shades sideways.
    void wheelScrollsARow()
    {
        MaterialColorPicker picker(QColor(Qt::transparent), {}, QSize(1280, 800));
        picker.resize(400, 300);
        picker.show();
        QVERIFY(!picker.isPortrait());
        auto *area = qobject_cast<QAbstractScrollArea *>(picker.shadeList()->parentWidget()->parentWidget());
        QVERIFY(area);
        QScrollBar *bar = area->horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        const QPointF at = picker.shadeList()->itemRect(0).center();
        QWheelEvent wheel(at, picker.shadeList()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(picker.shadeList(), &wheel);
        QVERIFY(bar->value() > 0);
    }
};

KESTROVA_UI_TEST_MAIN(TestMaterialColorPicker)
#include "tst_materialcolorpicker.moc"

/*
 * Checks the colours that the themes are built from and how they end up in palettes, text colours
 * and painted controls. Most tests ask AppThemes for a base colour or a whole theme and compare
 * the result with fixed values or with another theme. The test of selected controls goes further:
 * it hands the theme to an AppStyle, paints a real button with it and counts the pixels of the
 * expected colour.
 */
#include "kestrovauitest.h"

#include "app/appstyle.h"
#include "theme/appthemes.h"

#include <QCheckBox>
#include <QRadioButton>

#include <memory>

using namespace kestrova;

class TestAppThemes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void swatch_data()
    {
        QTest::addColumn<AppThemeName>("theme");
        QTest::addColumn<int>("shade");
        QTest::addColumn<uint>("expected");
        // Shades below 500 mix the base with white (45% at 50, then 40, 30, 20 and 10%), and those
        // above mix it with black (10, 20, 30 and 40%). For the red channel, base 0x24 is 36:
        // shade 50 gives 36 + 0.45 * 219 = 134.55, rounded to 135 or 0x87, and shade 900 gives 36
        // * 0.6 = 21.6, rounded to 22 or 0x16.
        const QList<std::pair<int, uint>> blue{{50, 0xFF87AAED},  {100, 0xFF7CA3EC}, {200, 0xFF6693E9},
                                               {300, 0xFF5084E5}, {400, 0xFF3A74E2}, {500, 0xFF2465DF},
                                               {600, 0xFF205BC9}, {700, 0xFF1D51B2}, {800, 0xFF19479C},
                                               {900, 0xFF163D86}};
        for (const auto &[shade, value] : blue)
            QTest::addRow("blue %d", shade) << AppThemeName::blue << shade << value;
        // A second base colour at both ends and in the middle shows that the same proportions hold
        // elsewhere: blue channel 0x3C is 60, and 60 * 0.6 = 36 or 0x24 at shade 900.
        QTest::addRow("yellow 50") << AppThemeName::yellow << 50 << 0xFFF8D094u;
        QTest::addRow("yellow 500") << AppThemeName::yellow << 500 << 0xFFF3AA3Cu;
        QTest::addRow("yellow 900") << AppThemeName::yellow << 900 << 0xFF926624u;
    }

    void swatch()
    {
        QFETCH(AppThemeName, theme);
        QFETCH(int, shade);
        QFETCH(uint, expected);
        const MaterialColor swatch =
            AppThemes::_createMaterialColor(AppThemes::getBaseColor(theme, AppThemeColorType::normal));
        QCOMPARE(swatch.shade(shade).rgba(), QRgb(expected));
    }

    void everySwatchHasTenShadesAndTheBaseAt500()
    {
        for (AppThemeName theme : allAppThemeNames) {
            const QColor base = AppThemes::getBaseColor(theme, AppThemeColorType::normal);
            const MaterialColor swatch = AppThemes::_createMaterialColor(base);
            QCOMPARE(swatch.value, base.rgba());
            std::vector<int> numbers;
            for (const auto &[number, colour] : swatch.shades)
                numbers.push_back(number);
            // Comparing the whole list catches a missing, extra or misplaced shade, which looking
            // up single shades would not.
            QCOMPARE(numbers, (std::vector<int>{50, 100, 200, 300, 400, 500, 600, 700, 800, 900}));
            QCOMPARE(swatch.shade(500), base);
        }
    }

    void defaultsAreLightBlue()
    {
        // Called without arguments, so this fixes the default brightness and name along with the
        // colours that follow from them.
        const AppThemeData theme = AppThemes::getThemeData();
        QCOMPARE(theme.themeName, AppThemeName::blue);
        QCOMPARE(theme.brightness, ThemeBrightness::light);
        QCOMPARE(theme.primary, QColor(0xFF2465DF));
        QCOMPARE(theme.secondary, QColor(0xFF45A5F3));
        QCOMPARE(theme.palette.color(QPalette::Highlight), QColor(0xFF2465DF));
    }

    void darkPaletteIsDarker()
    {
        const AppThemeData light = AppThemes::getThemeData(ThemeBrightness::light, AppThemeName::green);
        const AppThemeData dark = AppThemes::getThemeData(ThemeBrightness::dark, AppThemeName::green);
        // Only the order of the two is checked, so the exact window colours can change without
        // breaking the test.
        QVERIFY(dark.palette.color(QPalette::Window).lightness() < light.palette.color(QPalette::Window).lightness());
    }

    void selectedControlsUseTheNormalColourOnlyInTheDark_data()
    {
        QTest::addColumn<ThemeBrightness>("brightness");
        QTest::addColumn<bool>("radio");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("normalFill");
        // The normal colour is expected only when three things hold together: dark theme, checked
        // and enabled. Each other row drops one of them.
        QTest::newRow("dark, selected check box") << ThemeBrightness::dark << false << true << true << true;
        QTest::newRow("dark, selected radio button") << ThemeBrightness::dark << true << true << true << true;
        QTest::newRow("dark, selected but disabled") << ThemeBrightness::dark << false << true << false << false;
        QTest::newRow("dark, not selected") << ThemeBrightness::dark << true << false << true << false;
        QTest::newRow("light, selected check box") << ThemeBrightness::light << false << true << true << false;
        QTest::newRow("light, selected radio button") << ThemeBrightness::light << true << true << true << false;
    }

    void selectedControlsUseTheNormalColourOnlyInTheDark()
    {
        QFETCH(ThemeBrightness, brightness);
        QFETCH(bool, radio);
        QFETCH(bool, checked);
        QFETCH(bool, enabled);
        QFETCH(bool, normalFill);
        const AppThemeData theme = AppThemes::getThemeData(brightness, AppThemeName::green);
        const QColor normal = AppThemes::getBaseColor(AppThemeName::green, AppThemeColorType::normal);
        // setStyle() does not take ownership, so the style is declared before the control and is
        // destroyed after it.
        AppStyle style;
        style.setTheme(theme);
        std::unique_ptr<QAbstractButton> control;
        if (radio)
            control = std::make_unique<QRadioButton>();
        else
            control = std::make_unique<QCheckBox>();
        control->setStyle(&style);
        control->setPalette(theme.palette);
        control->setChecked(checked);
        control->setEnabled(enabled);
        control->resize(24, 24);
        const QImage image = control->grab().toImage();
        int filled = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // The sum and the comparison are evaluated before the conditional, so each pixel
                // adds 1 or 0. The three channel differences together must stay below 24: 7, 8 and
                // 8 make 23 and count, 8, 8 and 8 do not. This tolerates small rounding in the
                // painting.
                filled += std::abs(pixel.red() - normal.red()) + std::abs(pixel.green() - normal.green())
                                  + std::abs(pixel.blue() - normal.blue()) < 24 ? 1 : 0;
            }
        }
        // Twelve is a lower bound that leaves the exact shape of the mark open, and the count is
        // shown on failure. In the other rows not one pixel may come near the colour.
        if (normalFill)
            QVERIFY2(filled >= 12, qPrintable(QString::number(filled)));
        else
            QCOMPARE(filled, 0);
    }

    void invertedPrimaryTextColour()
    {
        // White titles on blue invert to black; black titles on yellow invert to white.
        const AppThemeData blue = AppThemes::getThemeData();
        QCOMPARE(AppThemes::getPrimaryTextColor(blue), QColor(Qt::white));
        QCOMPARE(AppThemes::getInvertPrimaryTextColor(blue), QColor(Qt::black));
        const AppThemeData yellow = AppThemes::getThemeData(ThemeBrightness::light, AppThemeName::yellow);
        QCOMPARE(AppThemes::getPrimaryTextColor(yellow), QColor(Qt::black));
        QCOMPARE(AppThemes::getInvertPrimaryTextColor(yellow), QColor(Qt::white));
        AppThemeData none = blue;
        // An invalid colour stands for a theme that sets no title colour; it inverts to black, the
        // same as white does.
        none.primaryTextColor = QColor();
        QCOMPARE(AppThemes::getInvertPrimaryTextColor(none), QColor(Qt::black));
    }

    void namesReadWithoutRegardToCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<AppThemeName>("name");
        QTest::newRow("RED") << "RED" << AppThemeName::red;
        QTest::newRow("Yellow") << "Yellow" << AppThemeName::yellow;
        // Text that matches no theme falls back to blue, which is also the default theme, so a bad
        // name never fails.
        QTest::newRow("unknown") << "orange" << AppThemeName::blue;
        QTest::newRow("empty") << "" << AppThemeName::blue;
    }

    void namesReadWithoutRegardToCase()
    {
        QFETCH(QString, text);
        QFETCH(AppThemeName, name);
        QCOMPARE(appThemeNameFromText(text), name);
        // Each name must also survive the way to text and back, so the written form stays readable
        // by the same function.
        QCOMPARE(appThemeNameFromText(appThemeNameText(name)), name);
    }
};

KESTROVA_UI_TEST_MAIN(TestAppThemes)
#include "tst_appthemes.moc"

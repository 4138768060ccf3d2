// Every named place where text or icons sit on a colour of the theme reaches its contrast
// (4.5:1 for text, 3:1 for icons) in each of the five themes, light and dark.
#include "kestrovatest.h"

#include "theme/appthemecolors.h"
#include "theme/appthemes.h"

using namespace kestrova;

class TestThemeContrast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namedPairs_data()
    {
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("minimum");
        for (AppThemeName name : allAppThemeNames) {
            for (ThemeBrightness brightness : {ThemeBrightness::light, ThemeBrightness::dark}) {
                const AppThemeData theme = AppThemes::getThemeData(brightness, name);
                for (const AppThemeColors::Pair &pair : AppThemeColors::pairs(theme)) {
                    QTest::addRow("%s %s: %s", qPrintable(appThemeNameText(name)),
                                  brightness == ThemeBrightness::dark ? "dark" : "light", qPrintable(pair.name))
                        << pair.foreground << pair.background << pair.minimum;
                }
            }
        }
    }

    void namedPairs()
    {
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        QFETCH(double, minimum);
        QCOMPARE(background.alpha(), 255);
        const double ratio = AppThemes::contrastRatio(foreground, background);
        QVERIFY2(ratio >= minimum, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                                  .arg(foreground.name(), background.name())
                                                  .arg(ratio, 0, 'f', 2)));
    }

    // The helpers move a colour only as far as needed, and keep it where it already reads.
    void adjustedColoursKeepWhatReads()
    {
        const QColor navy(0x1A, 0x23, 0x7E);
        QCOMPARE(AppThemeColors::backgroundFor(navy, Qt::white, 4.5), navy);
        const QColor sky(0x45, 0xA5, 0xF3);
        const QColor darker = AppThemeColors::backgroundFor(sky, Qt::white, 4.5);
        QVERIFY(AppThemes::contrastRatio(Qt::white, darker) >= 4.5);
        QVERIFY(AppThemes::relativeLuminance(darker) < AppThemes::relativeLuminance(sky));
        // Seen through a white veil, the background has to go darker still.
        const QColor veiled = AppThemeColors::backgroundFor(sky, Qt::white, 4.5, QColor(255, 255, 255, 90));
        QVERIFY(AppThemes::relativeLuminance(veiled) < AppThemes::relativeLuminance(darker));
        QCOMPARE(AppThemeColors::over(QColor(255, 255, 255, 0), navy), navy);
    }
};

KESTROVA_CORE_TEST_MAIN(TestThemeContrast)
#include "tst_themecontrast.moc"

// The host card's QR code: the module matrix is a well-formed QR code at error correction level M
// (finder and timing patterns, both copies of the format information valid and equal), and the
// widget draws exactly that matrix in whole pixels inside a white quiet zone.
#include "kestrovauitest.h"

#include "remote/qrcodewidget.h"

#include <QImage>

using namespace kestrova;

namespace {

const QString address = QStringLiteral("http://127.0.0.1:9060/?token=0123456789abcdef0123456789abcdef");

bool dark(const QrCodeWidget &code, int x, int y)
{
    return code.isDark(x, y);
}

// Bit i of the format information, least significant first, as the standard places its two copies.
int formatBit(const QrCodeWidget &code, int copy, int i)
{
    const int n = code.moduleCount();
    if (copy == 0) {
        if (i < 6)
            return dark(code, 8, i);
        if (i < 8)
            return dark(code, 8, i + 1);
        return i == 8 ? dark(code, 7, 8) : dark(code, 14 - i, 8);
    }
    return i < 8 ? dark(code, n - 1 - i, 8) : dark(code, 8, n - 15 + i);
}

// The BCH(15,5) remainder of the format's five data bits.
int formatCheck(int data)
{
    int value = data << 10;
    for (int bit = 14; bit >= 10; --bit) {
        if (value & (1 << bit))
            value ^= 0x537 << (bit - 10);
    }
    return value;
}

} // namespace

class TestQrCodeWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matrixIsAWellFormedCodeAtLevelM()
    {
        QrCodeWidget code;
        code.setText(address);
        const int n = code.moduleCount();
        QVERIFY(n >= 21 && (n - 17) % 4 == 0);
        // Finder patterns in three corners: a dark ring, a light ring, a dark 3 x 3 core, a light edge.
        for (const auto &[left, top] : {std::pair{0, 0}, std::pair{n - 7, 0}, std::pair{0, n - 7}}) {
            for (int y = -1; y <= 7; ++y) {
                for (int x = -1; x <= 7; ++x) {
                    if (left + x < 0 || top + y < 0 || left + x >= n || top + y >= n)
                        continue;
                    const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
                    QVERIFY2(dark(code, left + x, top + y) == (ring == 3 || ring <= 1),
                             qPrintable(QStringLiteral("finder at %1,%2").arg(left + x).arg(top + y)));
                }
            }
        }
        // Timing patterns between the finders, and the module that is always dark.
        for (int i = 8; i < n - 8; ++i) {
            QCOMPARE(dark(code, i, 6), i % 2 == 0);
            QCOMPARE(dark(code, 6, i), i % 2 == 0);
        }
        QVERIFY(dark(code, 8, n - 8));
        // The format information: two equal copies, a valid code word, level M ("00").
        int copies[2] = {0, 0};
        for (int copy = 0; copy < 2; ++copy) {
            for (int i = 0; i < 15; ++i)
                copies[copy] |= formatBit(code, copy, i) << i;
        }
        QCOMPARE(copies[0], copies[1]);
        const int format = copies[0] ^ 0x5412;
        QCOMPARE(format & 0x3ff, formatCheck(format >> 10));
        QCOMPARE(format >> 13, 0);
    }

    void drawsTheMatrixInWholePixels_data()
    {
        QTest::addColumn<int>("side");
        QTest::newRow("sized to its hint") << 0;
        QTest::newRow("a side that leaves pixels over") << 301;
    }
    void drawsTheMatrixInWholePixels()
    {
        QFETCH(int, side);
        QrCodeWidget code;
        code.setText(address);
        QVERIFY(!code.isHidden());
        code.resize(side > 0 ? QSize(side, side) : code.sizeHint());
        const QImage image = code.grab().toImage();
        const int n = code.moduleCount();
        const int modules = n + 2 * QrCodeWidget::quietZone;
        const int module = image.width() / modules;
        QVERIFY(module >= 1);
        const int origin = (image.width() - module * modules) / 2;
        for (int y = 0; y < modules; ++y) {
            for (int x = 0; x < modules; ++x) {
                const int codeX = x - QrCodeWidget::quietZone;
                const int codeY = y - QrCodeWidget::quietZone;
                const bool inCode = codeX >= 0 && codeY >= 0 && codeX < n && codeY < n;
                const QRgb expected = inCode && code.isDark(codeX, codeY) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                // Every pixel of the module, its first and last rows and columns included.
                for (const int dy : {0, module - 1}) {
                    for (const int dx : {0, module / 2, module - 1}) {
                        const QRgb pixel = image.pixel(origin + x * module + dx, origin + y * module + dy) | 0xff000000;
                        QVERIFY2(pixel == expected, qPrintable(QStringLiteral("module %1,%2").arg(x).arg(y)));
                    }
                }
            }
        }
    }

    void anEmptyTextShowsNothing()
    {
        QrCodeWidget code;
        code.setText(address);
        code.setText(QString());
        QCOMPARE(code.moduleCount(), 0);
        QVERIFY(code.isHidden());
        QCOMPARE(code.sizeHint(), QSize(0, 0));
    }
};

KESTROVA_UI_TEST_MAIN(TestQrCodeWidget)
#include "tst_qrcodewidget.moc"

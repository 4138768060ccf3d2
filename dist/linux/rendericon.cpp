// Build helper: renders an SVG icon to square PNGs for the hicolor theme.
// Usage: kestrova-render-icon SVG OUTPUT_DIR NAME SIZE... writes OUTPUT_DIR/<SIZE>x<SIZE>/NAME.png.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Loads the SVG once, then draws it into a fresh transparent image for each requested size and
// saves that as a PNG, making the size directory on the way. It stops at the first failure, so
// PNGs written for earlier sizes stay on disk. Exit status 2 means bad arguments, 1 an unreadable
// SVG or an output that cannot be written.
int main(int argc, char *argv[])
{
    if (argc < 5) {
        std::fputs("Usage: kestrova-render-icon SVG OUTPUT_DIR NAME SIZE...\n", stderr);
        return 2;
    }
    // Must come before the application object, which picks its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "kestrova-render-icon: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir output(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        // Text that is no number converts to 0, so the range check also rejects "abc".
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0 || size > 1024) {
            std::fprintf(stderr, "kestrova-render-icon: bad size %s\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        const QString directory = QStringLiteral("%1x%1").arg(size);
        const QString path = output.filePath(directory + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (!output.mkpath(directory) || !image.save(path)) {
            std::fprintf(stderr, "kestrova-render-icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

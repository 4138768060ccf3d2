#pragma once

#include <QBitArray>
#include <QString>
#include <QWidget>

namespace kestrova {

// A QR code of a text (the web remote's address), dark modules on white with the quiet zone
// scanners need, in whole device pixels per module so that it stays sharp.
class QrCodeWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int quietZone = 4;

    explicit QrCodeWidget(QWidget *parent = nullptr);

    // An empty text shows nothing.
    void setText(const QString &text);
    const QString &text() const { return _text; }
    // Modules per side, 0 without a code.
    int moduleCount() const { return _width; }
    bool isDark(int x, int y) const { return _modules.testBit(y * _width + x); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    int _width = 0;
    QBitArray _modules;
};

} // namespace kestrova

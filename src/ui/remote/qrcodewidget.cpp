/*
 * Encodes a text once, when it is set, and keeps the result as a square of bits, row by row, which
 * painting then reads. A width of 0 stands for no code: the size hint is empty and nothing is
 * painted.
 */
#include "remote/qrcodewidget.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace kestrova {

QrCodeWidget::QrCodeWidget(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void QrCodeWidget::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    _width = 0;
    _modules.clear();
    if (!text.isEmpty()) {
        const QByteArray bytes = text.toUtf8();
        // Version 0 lets the library pick the smallest symbol that fits. It returns null when the
        // text cannot be encoded, for example when it is too long, and the width then stays 0 as
        // for an empty text.
        const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
            QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
        if (code) {
            _width = code->width;
            _modules.resize(_width * _width);
            // Bit 0 of each byte is the module's colour; the other bits describe its role.
            for (int i = 0; i < _width * _width; ++i)
                _modules.setBit(i, code->data[i] & 1);
        }
    }
    setVisible(_width > 0);
    updateGeometry();
    update();
}

QSize QrCodeWidget::sizeHint() const
{
    const int side = _width > 0 ? (_width + 2 * quietZone) * 4 : 0;
    return {side, side};
}

void QrCodeWidget::paintEvent(QPaintEvent *)
{
    if (_width <= 0)
        return;
    QPainter painter(this);
    const int modules = _width + 2 * quietZone;
    const qreal ratio = devicePixelRatioF();
    // Whole device pixels per module, the code centred in what is left.
    const int devicePerModule = std::max(1, int(std::min(width(), height()) * ratio) / modules);
    // A code of 25 modules has 33 with the quiet zone. In a 140 pixel widget at ratio 1.5, 210 /
    // 33 gives 6 device pixels or 4 logical ones per module, so the code is 132 wide with 4 left
    // on each side.
    const qreal module = devicePerModule / ratio;
    const qreal side = module * modules;
    const QPointF origin((width() - side) / 2, (height() - side) / 2);
    painter.fillRect(QRectF(origin, QSizeF(side, side)), Qt::white);
    for (int y = 0; y < _width; ++y) {
        for (int x = 0; x < _width; ++x) {
            if (isDark(x, y))
                painter.fillRect(QRectF(origin.x() + (x + quietZone) * module, origin.y() + (y + quietZone) * module,
                                        module, module),
                                 Qt::black);
        }
    }
}

} // namespace kestrova

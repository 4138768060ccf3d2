/*
 * Shows the text colour at the editor's cursor and lets the user change it. Editor signals run
 * recompute, which caches the colour state that fillColor, iconColor and paintEvent read. A click
 * starts the pickColor coroutine, which waits for the dialog and hands the result to applyColor;
 * that merges it into the editor's format, whose change signal leads back to recompute.
 */
#include "editor/toolbartextcolorbutton.h"

#include "app/asynchelper.h"
#include "document/deltacodec.h"
#include "misc/mischelper.h"
#include "widgets/materialcolorpicker.h"
#include "widgets/materialicon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionToolButton>
#include <QTextEdit>

namespace kestrova {

namespace {

const QString white = QStringLiteral("#ffffff");

} // namespace

ToolbarTextColorButton::ToolbarTextColorButton(QTextEdit *editor, const AppThemeData &theme, QWidget *parent)
    : QToolButton(parent),
      _editor(editor),
      _theme(theme)
{
    setFixedSize(side, side);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    connect(editor, &QTextEdit::currentCharFormatChanged, this, &ToolbarTextColorButton::recompute);
    connect(editor, &QTextEdit::cursorPositionChanged, this, &ToolbarTextColorButton::recompute);
    connect(this, &QToolButton::clicked, this, [this] { AsyncHelper::detach(pickColor()); });
    // Takes the initial state, as no signal has arrived yet.
    recompute();
}

void ToolbarTextColorButton::recompute()
{
    if (!_editor)
        return;
    const QTextCharFormat format = _editor->currentCharFormat();
    // A format without a foreground, or with an empty brush, counts as having no colour of its
    // own, and the button falls back to the theme.
    _isColorSet = format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush;
    _color = _isColorSet ? format.foreground().color() : QColor();
    // Compared as text because QColor equality also depends on the colour model, not just on the
    // visible colour.
    _isColorWhite = _isColorSet && DeltaCodec::colorText(_color) == white;
    update();
}

QColor ToolbarTextColorButton::fillColor() const
{
    return _isColorSet && _isColorWhite ? QColor(Qt::white) : _theme.palette.color(QPalette::Window);
}

// Red text gives a red icon on the window colour; white text gives the button text colour on
// white; unset text gives the button text colour on the window colour.
QColor ToolbarTextColorButton::iconColor() const
{
    return _isColorSet && !_isColorWhite ? _color : _theme.palette.color(QPalette::ButtonText);
}

void ToolbarTextColorButton::applyColor(const QColor &color)
{
    if (!_editor)
        return;
    // Only the foreground is set, so the merge leaves bold, size and other properties as they are.
    QTextCharFormat format;
    format.setForeground(DeltaCodec::colorFromText(DeltaCodec::colorText(color)));
    _editor->mergeCurrentCharFormat(format);
}

void ToolbarTextColorButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor());
    painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 4, 4);
    if (underMouse() || isDown()) {
        // A translucent black over the fill darkens it on hover, and twice as strongly while
        // pressed.
        painter.setBrush(QColor(0, 0, 0, isDown() ? 40 : 20));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 4, 4);
    }
    const QPixmap icon = MaterialIcon::pixmap(MaterialIcon::formatColorText, iconSize, iconColor(), devicePixelRatioF());
    // Centred: (32 - 18) / 2 = 7 pixels from each edge.
    painter.drawPixmap((width() - iconSize) / 2, (height() - iconSize) / 2, icon);
}

QCoro::Task<> ToolbarTextColorButton::pickColor()
{
    // The button can be destroyed while the dialog is open, so self must be checked after the wait
    // before any member is used.
    const QPointer<ToolbarTextColorButton> self(this);
    const QScreen *screen = window()->screen() ? window()->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(800, 600);
    const QColor card = _theme.palette.color(QPalette::Base);
    CustomDialogRequest request;
    request.title = QStringLiteral("Select Color");
    // The builder captures copies of the size and colour and does not depend on the button.
    request.content.build = [available, card](QWidget *parent, const DialogClose &close) {
        auto *picker = new MaterialColorPicker(Qt::transparent,
                                               [close](const QColor &color) { close(QVariant(color)); },
                                               available, parent);
        picker->setCardColor(card);
        return picker;
    };
    QCoro::Task<DialogResult> shown = MiscHelper::showCustomDialog(std::move(request));
    const DialogResult picked = co_await shown;
    // A missing result, or one that is not a colour, leaves the text unchanged.
    if (!self || !picked || !picked->canConvert<QColor>())
        co_return;
    self->applyColor(picked->value<QColor>());
}

} // namespace kestrova

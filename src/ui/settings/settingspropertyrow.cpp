/*
 * Builds one row of the settings form: a label and a panel holding the control that fits the row's
 * kind. The constructor creates the widgets once and ends with refresh(), which copies the form's
 * value into them. Edits go the other way, from widget signals into the form, which is held
 * through a QPointer and tested before each of these writes. buildControl() and refresh() choose
 * by the same kind tests, and refresh() casts _control on that basis, so the two must stay in
 * step.
 */
#include "settings/settingspropertyrow.h"

#include "app/asynchelper.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "widgets/materialcolorpicker.h"
#include "widgets/materialicon.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace kestrova {

namespace {

using C = SettingsForm::Control;

// refresh() casts _control to QPushButton on this answer, so a kind belongs here only if
// buildControl() sends it to buildDropDown().
bool isDropDown(C control)
{
    return control == C::fontName || control == C::fontSize || control == C::fontHeight
           || control == C::cueMarkerImage || control == C::progressIndicatorType;
}

// Kinds with a single slider. The margin is left out because it has two and takes its own branch
// in buildControl() and refresh().
bool isSlider(C control)
{
    return control == C::cueMarkerPosition || control == C::cueMarkerSize || control == C::indicatorOpacity
           || control == C::initialSpeed;
}

// Whole and real numbers both come back as double. A value of another type counts as 0, which
// stepOf() then clamps into the range.
double numberOf(const PropertyValue &value)
{
    if (const auto *whole = std::get_if<int>(&value))
        return *whole;
    if (const auto *real = std::get_if<double>(&value))
        return *real;
    return 0;
}

// Slider positions are whole steps of the range.
int stepOf(const SettingsForm::SliderRange &range, double value)
{
    // In a range of 10 to 110 with 20 divisions a step is 5, so 62 gives 10.4 and lands on step
    // 10. The divisions must not be 0, nor the maximum equal the minimum, as both would lead to a
    // division by zero.
    const double step = (range.maximum - range.minimum) / range.divisions;
    // Both ends are valid positions, so 20 divisions make 21 of them. A stored 200 in the range
    // above works out as step 38 and is held at 20.
    return std::clamp(int(std::lround((value - range.minimum) / step)), 0, range.divisions);
}

// Undoes stepOf() for values that lie on a step: step 10 of 10 to 110 in 20 divisions is 60. A
// stored 62 sits on that step too and would come back as 60, so refresh() takes its label from the
// stored number instead.
double valueOf(const SettingsForm::SliderRange &range, int step)
{
    return range.minimum + step * (range.maximum - range.minimum) / range.divisions;
}

QSlider *stepSlider(const SettingsForm::SliderRange &range, QWidget *parent)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(0, range.divisions);
    // Qt's default page step of 10 would cross half of a 20-division range on one Page Up.
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setMinimumWidth(160);
    // Stored (and written to disk) once the thumb is let go; the label follows the drag.
    slider->setTracking(false);
    return slider;
}

} // namespace

SettingsPropertyRow::SettingsPropertyRow(SettingsForm &form, SettingsForm::Row row, bool narrow, QWidget *parent)
    : QWidget(parent),
      _form(&form),
      _row(std::move(row))
{
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(AppTranslations::tr(_row.labelKey), this);
    label->setWordWrap(true);
    // Word wrap alone would let a long translation stretch the row. With a line spacing of 16 the
    // limit is 50 pixels.
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 3 + 2);
    line->addWidget(label, 1);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("propertyPanel"));
    // The id selector keeps the tint and the rounding on the panel; a rule without a selector
    // would also reach the controls inside it.
    panel->setStyleSheet(QStringLiteral("#propertyPanel { border-radius: 8px; background: rgba(128, 128, 128, 40); }"));
    // The casts give both branches one type, which the conditional operator needs.
    auto *inside = narrow ? static_cast<QBoxLayout *>(new QVBoxLayout(panel))
                          : static_cast<QBoxLayout *>(new QHBoxLayout(panel));
    inside->setContentsMargins(8, 4, 8, 4);
    inside->addWidget(buildControl(panel), 0, Qt::AlignRight | Qt::AlignVCenter);
    // Decided once, here. Without a parent _restore stays null, and refresh() skips it.
    if (_form->parentName()) {
        _restore = new QPushButton(panel);
        QFont small = _restore->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        _restore->setFont(small);
        connect(_restore, &QPushButton::clicked, this, [this] {
            if (_form)
                _form->restore(_row.key);
        });
        inside->addWidget(_restore, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    line->addWidget(panel, 0);
    // Comes last because it writes to _control, the sliders and _restore, which must exist by
    // then.
    refresh();
}

// A kind that matches no test becomes a colour swatch, and refresh() ends its own chain the same
// way by reading a QColor. A new kind therefore needs a branch in both places, or std::get throws
// there.
QWidget *SettingsPropertyRow::buildControl(QWidget *parent)
{
    if (isDropDown(_row.control))
        return buildDropDown(parent);
    if (isSlider(_row.control))
        return buildSlider(parent);
    if (_row.control == C::margin)
        return buildMargin(parent);
    if (_row.control == C::toggle) {
        auto *toggle = new QCheckBox(parent);
        toggle->setAccessibleName(AppTranslations::tr(_row.labelKey));
        // toggled also fires on setChecked(), so refresh() blocks the signals while it shows the
        // stored state.
        connect(toggle, &QCheckBox::toggled, this, [this](bool on) {
            if (_form)
                _form->setValue(_row.key, on);
        });
        _control = toggle;
        return toggle;
    }
    auto *swatch = new QPushButton(parent);
    swatch->setFixedSize(32, 32);
    swatch->setAccessibleName(AppTranslations::tr(_row.labelKey));
    connect(swatch, &QPushButton::clicked, this, &SettingsPropertyRow::pickColor);
    _control = swatch;
    return swatch;
}

QWidget *SettingsPropertyRow::buildDropDown(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setAccessibleName(AppTranslations::tr(_row.labelKey));
    button->setFlat(true);
    auto *menu = new QMenu(button);
    // The choices are read once, when the row is built; refresh() changes only the button's text
    // and font.
    for (const SettingsForm::Choice &choice : SettingsForm::choices(_row.control)) {
        QAction *item = menu->addAction(choice.label);
        // The icon is a single character whose code picks the glyph; a null one leaves the entry
        // as text only.
        if (!choice.icon.isNull())
            item->setIcon(MaterialIcon::icon(MaterialIcon::Glyph(choice.icon.unicode()), 20,
                                             palette().color(QPalette::Text)));
        if (_row.control == C::fontName)
            item->setFont(QFont(choice.value));
        // The handler outlives the loop, so it needs its own copy rather than the reference.
        const QString value = choice.value;
        connect(item, &QAction::triggered, this, [this, value] {
            if (_form)
                AsyncHelper::detach(_form->choose(_row, value));
        });
    }
    button->setMenu(menu);
    _control = button;
    return button;
}

QWidget *SettingsPropertyRow::buildSlider(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    const SettingsForm::SliderRange range = SettingsForm::sliderRange(_row.control);
    _valueLabel = new QLabel(box);
    _valueLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(_valueLabel);
    _start = stepSlider(range, box);
    _start->setAccessibleName(AppTranslations::tr(_row.labelKey));
    column->addWidget(_start);
    // With tracking off, sliderMoved follows the drag and only rewrites the label, while
    // valueChanged comes at the release and stores. Dragging to step 12 of 10 to 110 in 20
    // divisions labels 70 and then stores 70 once.
    connect(_start, &QSlider::sliderMoved, this, [this, range](int step) {
        _valueLabel->setText(SettingsForm::sliderLabel(_row.control, valueOf(range, step)));
    });
    connect(_start, &QSlider::valueChanged, this, [this, range](int step) {
        if (_form)
            _form->setSliderValue(_row, valueOf(range, step));
    });
    _control = _start;
    return box;
}

QWidget *SettingsPropertyRow::buildMargin(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    const SettingsForm::SliderRange range = SettingsForm::sliderRange(C::margin);
    _valueLabel = new QLabel(box);
    _valueLabel->setAlignment(Qt::AlignCenter);
    grid->addWidget(_valueLabel, 0, 0, 1, 2);
    _start = stepSlider(range, box);
    _end = stepSlider(range, box);
    _start->setMinimumWidth(100);
    _end->setMinimumWidth(100);
    _start->setAccessibleName(AppTranslations::tr(_row.labelKey) + QStringLiteral(" (start)"));
    _end->setAccessibleName(AppTranslations::tr(_row.labelKey) + QStringLiteral(" (end)"));
    grid->addWidget(_start, 1, 0);
    grid->addWidget(_end, 1, 1);
    // Takes both steps as arguments because, with tracking off, value() of the slider being
    // dragged still gives its old step. The dragged one passes its new step and only the other is
    // read.
    const auto label = [this, range](int start, int end) {
        _valueLabel->setText(SettingsForm::sliderLabel(C::margin, valueOf(range, start)) + QStringLiteral(" – ")
                             + SettingsForm::sliderLabel(C::margin, valueOf(range, end)));
    };
    // The start never passes the end, nor the end the start.
    connect(_start, &QSlider::sliderMoved, this, [this, label](int step) { label(step, _end->value()); });
    connect(_end, &QSlider::sliderMoved, this, [this, label](int step) { label(_start->value(), step); });
    const auto store = [this, range] {
        if (!_form)
            return;
        // The thumbs themselves can cross, so the pair is put in order before it is stored. With
        // the start on step 14 and the end on step 8, a range of 10 to 110 in 20 divisions yields
        // 50 and 80. Equal steps are allowed and give a pair of equal values.
        const int start = std::min(_start->value(), _end->value());
        const int end = std::max(_start->value(), _end->value());
        _form->setValue(_row.key, MarginPair{valueOf(range, start), valueOf(range, end)});
    };
    connect(_start, &QSlider::valueChanged, this, store);
    connect(_end, &QSlider::valueChanged, this, store);
    _control = _start;
    return box;
}

void SettingsPropertyRow::pickColor()
{
    if (!_form)
        return;
    const QColor current = std::get<QColor>(_form->value(_row.key));
    // The picker's callback may run after the row is gone, so it holds a guarded pointer instead
    // of this.
    const QPointer<SettingsPropertyRow> self(this);
    const QSize available = window()->size();
    CustomDialogRequest request;
    request.title = QString(); // no title
    request.content.build = [self, current, available](QWidget *parent, const DialogClose &close) {
        return new MaterialColorPicker(
            current,
            [self, close](const QColor &color) {
                // Closes without an answer, since the colour reaches the form through setValue().
                // The row and its form are both tested because either may have been destroyed
                // while the dialog was open.
                close(std::nullopt);
                if (self && self->_form)
                    self->_form->setValue(self->_row.key, color);
            },
            available, parent);
    };
    AsyncHelper::detach(MiscHelper::showCustomDialog(std::move(request)));
}

void SettingsPropertyRow::refresh()
{
    if (!_form)
        return;
    const PropertyValue value = _form->value(_row.key);
    if (isDropDown(_row.control)) {
        auto *button = static_cast<QPushButton *>(_control);
        button->setText(_form->choiceLabel(_row));
        if (_row.control == C::fontName)
            button->setFont(QFont(std::get<QString>(value)));
    } else if (isSlider(_row.control)) {
        const SettingsForm::SliderRange range = SettingsForm::sliderRange(_row.control);
        // Without the blocker, moving the slider would emit valueChanged and write the rounded
        // step back, turning a stored 62 into 60 merely by showing it.
        const QSignalBlocker blocker(_start);
        _start->setValue(stepOf(range, numberOf(value)));
        _valueLabel->setText(SettingsForm::sliderLabel(_row.control, numberOf(value)));
    } else if (_row.control == C::margin) {
        const SettingsForm::SliderRange range = SettingsForm::sliderRange(C::margin);
        const auto [start, end] = std::get<MarginPair>(value);
        // Both are blocked before either moves, because the store handler reads the two together.
        // Going from steps 2 and 5 to 8 and 12, the first move alone would store 5 and 8.
        const QSignalBlocker blockStart(_start);
        const QSignalBlocker blockEnd(_end);
        _start->setValue(stepOf(range, start));
        _end->setValue(stepOf(range, end));
        _valueLabel->setText(SettingsForm::sliderLabel(C::margin, start) + QStringLiteral(" – ")
                             + SettingsForm::sliderLabel(C::margin, end));
    } else if (_row.control == C::toggle) {
        const QSignalBlocker blocker(_control);
        static_cast<QCheckBox *>(_control)->setChecked(std::get<bool>(value));
    } else {
        const QColor color = std::get<QColor>(value);
        // HexArgb puts the alpha first, so half-transparent red is #80ff0000; the default name
        // would drop the transparency.
        _control->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid palette(mid);"
                                               " border-radius: 8px; }")
                                    .arg(color.name(QColor::HexArgb)));
        _control->setToolTip(color.name(QColor::HexArgb));
    }
    if (_restore) {
        const auto state = _form->restoreButton(_row.key);
        _restore->setText(state->text);
        _restore->setEnabled(state->enabled);
    }
}

} // namespace kestrova

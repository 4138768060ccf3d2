#pragma once

#include "settingsscreen/settingsform.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QPushButton;
class QSlider;

namespace kestrova {

// One property of the form: its label (up to three lines) on the left, its control in a
// rounded, lightly tinted panel on the right and, on a level with a parent, the restore
// button beside the control (below it in the narrow layout).
class SettingsPropertyRow : public QWidget
{
    Q_OBJECT

public:
    SettingsPropertyRow(SettingsForm &form, SettingsForm::Row row, bool narrow, QWidget *parent = nullptr);

    const SettingsForm::Row &row() const { return _row; }
    // Shows the current value and the restore state again.
    void refresh();

    QPushButton *restoreButton() const { return _restore; }
    // The drop-down, swatch or switch of the row; the first slider for slider rows.
    QWidget *control() const { return _control; }
    QLabel *valueLabel() const { return _valueLabel; }

private:
    QWidget *buildControl(QWidget *parent);
    QWidget *buildDropDown(QWidget *parent);
    QWidget *buildSlider(QWidget *parent);
    QWidget *buildMargin(QWidget *parent);
    void pickColor();

    QPointer<SettingsForm> _form;
    SettingsForm::Row _row;
    QWidget *_control = nullptr;
    QLabel *_valueLabel = nullptr;
    QSlider *_start = nullptr;
    QSlider *_end = nullptr;
    QPushButton *_restore = nullptr;
};

} // namespace kestrova

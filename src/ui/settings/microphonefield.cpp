/*
 * Fills a combo box from the connected audio inputs and the stored choice, with a note label below
 * it. A device change or a stored new choice leads back to rebuild(), which reads the settings
 * afresh, so the box keeps no state of its own.
 */
#include "settings/microphonefield.h"

#include "app/globalcontroller.h"
#include "i18n/apptranslations.h"
#include "settings/devicechoicesetting.h"
#include "settingsscreen/microphonechoices.h"

#include <QComboBox>
#include <QLabel>
#include <QMediaDevices>
#include <QVBoxLayout>

namespace kestrova {

MicrophoneField::MicrophoneField(GlobalController &controller, QWidget *parent)
    : QWidget(parent),
      _controller(controller),
      _box(new QComboBox(this)),
      _note(new QLabel(this))
{
    _box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    _box->setAccessibleName(AppTranslations::tr(QStringLiteral("microphone")));
    _note->setWordWrap(true);
    _note->setAlignment(Qt::AlignRight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_box, 0, Qt::AlignRight);
    column->addWidget(_note);
    rebuild();
    // QMediaDevices reports changes only while an instance exists, so one is kept as a child of
    // the field.
    connect(new QMediaDevices(this), &QMediaDevices::audioInputsChanged, this, &MicrophoneField::rebuild);
    // Only the user's choice is stored, never a rebuild's selection.
    connect(_box, &QComboBox::activated, this, &MicrophoneField::choose);
}

void MicrophoneField::rebuild()
{
    const QList<MicrophoneChoices::Device> devices = MicrophoneChoices::connectedDevices();
    const std::optional<QString> &stored = _controller.appSettings.microphoneDevice;
    _box->clear();
    for (const MicrophoneChoices::Choice &choice : MicrophoneChoices::choices(devices, stored))
        _box->addItem(choice.label, choice.value ? QVariant(*choice.value) : QVariant());
    // Index 0 is taken when nothing is stored, so choices() must put the entry without a value
    // first. A stored value missing from the list gives -1, which leaves the box with no
    // selection.
    _box->setCurrentIndex(stored ? _box->findData(*stored) : 0);
    const std::optional<QString> note = MicrophoneChoices::note(devices);
    _note->setText(note.value_or(QString()));
    _note->setVisible(note.has_value());
}

void MicrophoneField::choose(int index)
{
    // A disconnected choice given up leaves the list.
    if (DeviceChoiceSetting::store(_controller, &AppSettings::microphoneDevice, _box->itemData(index)))
        rebuild();
}

} // namespace kestrova

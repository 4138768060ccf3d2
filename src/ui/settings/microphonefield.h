#pragma once

#include <QWidget>

class QComboBox;
class QLabel;

namespace kestrova {

class GlobalController;

// Chooses the microphone the prompter listens to when it follows the voice: "System Default" or
// an input device, kept in the settings at once. Says so when the computer has no microphone.
class MicrophoneField : public QWidget
{
    Q_OBJECT

public:
    explicit MicrophoneField(GlobalController &controller, QWidget *parent = nullptr);

    QComboBox *box() const { return _box; }
    QLabel *note() const { return _note; }

private:
    // Lists the devices anew, keeping the stored choice selected.
    void rebuild();
    void choose(int index);

    GlobalController &_controller;
    QComboBox *_box;
    QLabel *_note;
};

} // namespace kestrova

#pragma once

#include <QComboBox>

#include <optional>

class QScreen;

namespace kestrova {

class GlobalController;

// Chooses the screen the prompter opens on: "Same Screen as the Main Window" (none) or a
// connected screen by name. A chosen screen that is not connected keeps its entry, so the
// setting for an unplugged monitor survives. A choice is stored and persisted at once.
class PrompterScreenField : public QComboBox
{
    Q_OBJECT

public:
    explicit PrompterScreenField(GlobalController &controller, QWidget *parent = nullptr);

    // The value of the selected entry; none for the main window's screen.
    std::optional<QString> value() const;
    // "NAME (WIDTH × HEIGHT)" in the screen's device pixels.
    static QString screenText(const QScreen *screen);

private:
    // Lists the screens anew, keeping the stored choice selected.
    void rebuild();
    void choose(int index);

    GlobalController &_controller;
};

} // namespace kestrova

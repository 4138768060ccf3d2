#pragma once

#include "command/inputgesturetypes.h"
#include "command/keyboardinputcommand.h"
#include "command/mediaeventtypes.h"
#include "command/prompteractions.h"
#include "misc/dialogport.h"
#include "settings/actionassignments.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

namespace kestrova {

class GlobalController;

// The state and flows behind the action assignment sheet: a private working copy of the
// application's assignments that reaches the settings only on save. Dialogs and file
// pickers go through their ports, so every flow runs headless; the sheet's widget draws
// `rows()` and forwards its buttons here.
class ActionAssignmentEditor : public QObject
{
    Q_OBJECT

public:
    enum class InputKind { keyboard, gesture, media };

    struct Row
    {
        PrompterActions action;
        QString title;
        QList<BaseCommand> inputs;
    };

    // Builders of the add dialogs' contents (the widgets layer installs them; tests do not).
    struct DialogContents
    {
        std::function<QWidget *(QWidget *parent, const DialogClose &close)> keyboard;
        std::function<QWidget *(QWidget *parent, const DialogClose &close)> gesture;
        std::function<QWidget *(QWidget *parent, const DialogClose &close)> media;
    };

    // The pause between a menu closing and the dialog it asked for, and before the saved notice.
    static constexpr std::chrono::milliseconds menuDelay{100};
    static constexpr std::chrono::milliseconds savedNoticeDelay{100};

    // `closeSheet` closes the sheet the editor lives in.
    ActionAssignmentEditor(GlobalController &controller, std::function<void()> closeSheet,
                           QObject *parent = nullptr);

    const ActionAssignments &workingCopy() const { return _workingCopy; }
    bool changed() const { return _changed; }
    // The working copy's titled actions, in its order.
    QList<Row> rows() const;

    static std::optional<QString> actionTitle(PrompterActions action);
    // The key label of a keyboard record, the title of a gesture or media record.
    static QString inputTitle(const BaseCommand &input);
    static InputKind inputKind(const BaseCommand &input);
    // Keyboard records by key label, gestures and media keys by type.
    static bool sameInput(const BaseCommand &a, const BaseCommand &b);

    void setDialogContents(DialogContents contents) { _dialogContents = std::move(contents); }

    // Adds the input unless the action already has it; answers whether it was added.
    bool addInput(PrompterActions action, const BaseCommand &input);
    // The titled actions other than `action` that the input starts, in the working copy's order.
    QList<PrompterActions> ownersBesides(PrompterActions action, const BaseCommand &input) const;
    // Adds the input to the action. An input starts one action only, so when others have it
    // the user chooses: move it here (it leaves them) or keep it there (nothing changes).
    QCoro::Task<> assign(PrompterActions action, BaseCommand input);
    // What the open keyboard dialog says under its field: empty unless another action has the pending key.
    QString pendingKeyboardNotice() const;
    // Asks, then removes every input of the action that is the same as `input`.
    QCoro::Task<> remove(PrompterActions action, BaseCommand input);

    // The add dialogs. Each resets the dialog's choice and announces it with addDialogOpened
    // before it shows; the dialog's widgets report changes through the setters below.
    QCoro::Task<> addKeyboardInput(PrompterActions action);
    QCoro::Task<> addGestureInput(PrompterActions action);
    // Listens for media keys while its dialog is open: a pressed key becomes the choice.
    QCoro::Task<> addMediaInput(PrompterActions action);

    const std::optional<KeyboardInputCommand> &pendingKeyboardInput() const { return _pendingKeyboard; }
    void setPendingKeyboardInput(const std::optional<KeyboardInputCommand> &key) { _pendingKeyboard = key; }
    InputGestureTypes chosenGesture() const { return _chosenGesture; }
    void setChosenGesture(InputGestureTypes gesture) { _chosenGesture = gesture; }
    MediaEventTypes chosenMedia() const { return _chosenMedia; }
    void setChosenMedia(MediaEventTypes media);

    QCoro::Task<> save();
    // Asks first when there are unsaved changes.
    QCoro::Task<> close();
    QCoro::Task<> reset();
    // A file that cannot be read leaves the working copy as it was and says why.
    QCoro::Task<> importFromFile();
    QCoro::Task<> exportToFile();

    // The file layout: the assignments object of the settings; entries of actions without a
    // title are dropped. Throws std::runtime_error naming what is wrong.
    static ActionAssignments readFile(const QString &text);

Q_SIGNALS:
    // The working copy or the changed flag changed.
    void rowsChanged();
    void addDialogOpened(kestrova::ActionAssignmentEditor::InputKind kind, kestrova::PrompterActions action);
    void chosenMediaChanged(kestrova::MediaEventTypes media);

private:
    void replaceWorkingCopy(ActionAssignments assignments);
    void markChanged();

    GlobalController &_controller;
    std::function<void()> _closeSheet;
    DialogContents _dialogContents;
    ActionAssignments _workingCopy;
    bool _changed = false;
    std::optional<KeyboardInputCommand> _pendingKeyboard;
    PrompterActions _keyboardDialogAction = PrompterActions::close;
    InputGestureTypes _chosenGesture = InputGestureTypes::tap;
    MediaEventTypes _chosenMedia = MediaEventTypes::eventPlayPause;
    bool _mediaDialogOpen = false;
};

} // namespace kestrova

#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

namespace kestrova {

// The keyboard of a shortcut scope: every key event that reaches the scope widget or any
// widget inside it goes to handleKeypress, which hands key-downs (auto-repeats included) to
// the callback and reports every key event handled, so none travels past the scope and no
// window shortcut takes a key while the scope has focus. Owned by the scope widget.
//
//   new CustomShortcutManager(scroller, [this](QWidget *, const QKeyEvent &event) {
//       if (const auto command = KeyboardInputCommand::fromKeyEvent(event))
//           controller->handleInput(*command);
//   });
class CustomShortcutManager : public QObject
{
    Q_OBJECT

public:
    // `context` is the widget the key event was sent to.
    using Callback = std::function<void(QWidget *context, const QKeyEvent &event)>;

    CustomShortcutManager(QWidget *scope, Callback callback);
    ~CustomShortcutManager() override;

    // Keys for which `passes` answers true travel on as usual (focus moves, dialog keys).
    void setPassThrough(std::function<bool(const QKeyEvent &event)> passes) { _passes = std::move(passes); }

    // True for every key event (key-up included); calls the callback for key-downs.
    bool handleKeypress(QWidget *context, QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> _scope;
    Callback _callback;
    std::function<bool(const QKeyEvent &event)> _passes;
};

} // namespace kestrova

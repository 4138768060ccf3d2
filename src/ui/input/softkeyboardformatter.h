#pragma once

#include "command/keyboardinputcommand.h"

#include <QString>

#include <functional>

namespace kestrova {

// The on-screen keyboard path of the shortcut field: each edit is read as one key typed
// without modifiers. The typed part is the new text without the old one, in upper case; a key
// labelled with it is offered to `processKey`, and the field shows the typed part when the key
// was taken and nothing otherwise (no such key, or refused).
class SoftKeyboardFormatter
{
public:
    using ProcessKey = std::function<bool(const KeyboardInputCommand &key)>;

    explicit SoftKeyboardFormatter(ProcessKey processKey);

    // The text the field shows after the edit from `oldText` to `newText`.
    QString formatEditUpdate(const QString &oldText, const QString &newText) const;

private:
    ProcessKey _processKey;
};

} // namespace kestrova

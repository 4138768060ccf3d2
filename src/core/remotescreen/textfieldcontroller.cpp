/*
 * Holds a text and announces it after storing it; setting an equal text emits nothing, so a
 * listener may write it back.
 */
#include "remotescreen/textfieldcontroller.h"

#include <utility>

namespace kestrova {

TextFieldController::TextFieldController(QString text, QObject *parent)
    : QObject(parent),
      _text(std::move(text))
{
}

void TextFieldController::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    Q_EMIT textChanged(_text);
}

} // namespace kestrova

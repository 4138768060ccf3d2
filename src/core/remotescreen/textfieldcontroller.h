#pragma once

#include <QObject>
#include <QString>

namespace kestrova {

// The text of one input field, held apart from the widget that edits it, so that a controller
// reads what the user typed without knowing the widget.
class TextFieldController : public QObject
{
    Q_OBJECT

public:
    explicit TextFieldController(QString text = {}, QObject *parent = nullptr);

    const QString &text() const { return _text; }
    // Signals only a change.
    void setText(const QString &text);

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QString _text;
};

} // namespace kestrova

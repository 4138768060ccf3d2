#pragma once

#include <QString>

class QFrame;
class QPushButton;
class QWidget;

namespace kestrova {

// The look shared by dialogs, sheets and the about box.
class DialogStyle
{
public:
    // Left and right of a dialog's text content.
    static constexpr int textMargin = 8;

    // A rounded card filled with the window's base colour.
    static void styleCard(QFrame *card, int radius);
    // Outlined button with a bold label and 6 of space above and below.
    static QPushButton *outlinedButton(const QString &label, QWidget *parent);
    // Wrapped, selectable text (plain or Markdown) with a horizontal margin of 8.
    static QWidget *textContent(const QString &text, bool markdown, QWidget *parent);
    // The height `content` wants at `width`: its height for that width, else its size hint's.
    static int contentHeight(const QWidget *content, int width);
};

} // namespace kestrova

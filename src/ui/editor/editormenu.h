#pragma once

#include "widgets/materialicon.h"

#include <QMenu>

#include <chrono>
#include <functional>

namespace kestrova {

// A pop-up menu of the editor screen: items 48 high, each an icon, 8 of space and its text.
// Items that open a dialog or replace the screen act a moment after the menu has closed, so the
// menu and its button are gone from the call stack first.
class EditorMenu : public QMenu
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds actionDelay{100};

    explicit EditorMenu(const QColor &iconColor, QWidget *parent = nullptr);

    // `delayed`: run `action` actionDelay after the menu closes, else right after.
    QAction *addItem(MaterialIcon::Glyph icon, const QString &text, std::function<void()> action, bool delayed = true);

private:
    QColor _iconColor;
};

} // namespace kestrova

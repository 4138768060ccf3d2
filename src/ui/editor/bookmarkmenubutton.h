#pragma once

#include <QList>
#include <QToolButton>

#include <utility>

namespace kestrova {

class EditorMenu;

// The toolbar's bookmark menu: "Add Bookmark", then, when the script has bookmarks laid out,
// a divider and one item per bookmark (its title), which jumps to it.
class BookmarkMenuButton : public QToolButton
{
    Q_OBJECT

public:
    // The menu value of "Add Bookmark".
    static inline const QString keyAdd = QStringLiteral("[keyAdd]");

    explicit BookmarkMenuButton(const QColor &iconColor, QWidget *parent = nullptr);

    // Pairs of (instance id, title), in registry order.
    void setBookmarks(const QList<std::pair<QString, QString>> &bookmarks);
    EditorMenu *bookmarkMenu() const { return _menu; }

Q_SIGNALS:
    // The menu value chosen: keyAdd or a bookmark's instance id.
    void selected(const QString &value);

private:
    EditorMenu *_menu;
};

} // namespace kestrova

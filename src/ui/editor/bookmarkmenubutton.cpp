/*
 * Shows a toolbar button whose menu is rebuilt from the bookmark list on each update. Whatever is
 * chosen leaves through the one selected() signal, as the add key or a bookmark's id.
 */
#include "editor/bookmarkmenubutton.h"

#include "editor/editormenu.h"
#include "i18n/apptranslations.h"

namespace kestrova {

BookmarkMenuButton::BookmarkMenuButton(const QColor &iconColor, QWidget *parent)
    : QToolButton(parent),
      _menu(new EditorMenu(iconColor, this))
{
    setIcon(MaterialIcon::icon(MaterialIcon::bookmarks, 18, iconColor));
    setIconSize(QSize(18, 18));
    setAutoRaise(true);
    setToolTip(AppTranslations::tr(QStringLiteral("editorBookmarkToolbarTooltip")));
    setPopupMode(QToolButton::InstantPopup);
    setMenu(_menu);
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    // Gives the menu its add item right away, before any bookmarks are known.
    setBookmarks({});
}

void BookmarkMenuButton::setBookmarks(const QList<std::pair<QString, QString>> &bookmarks)
{
    _menu->clear();
    // "Add" waits for the menu to close before its dialog opens; a jump may start at once.
    _menu->addItem(MaterialIcon::add, AppTranslations::tr(QStringLiteral("editorBookmarkAdd")),
                   [this] { Q_EMIT selected(keyAdd); })
        ->setData(keyAdd);
    // Stops here so that no divider is left hanging below the add item.
    if (bookmarks.isEmpty())
        return;
    _menu->addSeparator();
    // The id is captured by value, since the list may be gone when the item is chosen.
    for (const auto &[id, title] : bookmarks)
        _menu->addItem(MaterialIcon::bookmark, title, [this, id] { Q_EMIT selected(id); }, false)->setData(id);
}

} // namespace kestrova

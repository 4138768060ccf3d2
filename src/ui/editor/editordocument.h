#pragma once

#include "command/keyboardinputcommand.h"

#include <QCoro/QCoroTask>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QFrame;
class QTextDocument;
class QToolButton;
class QVariantAnimation;

namespace kestrova {

class BookmarkMenuButton;
class BookmarkTextObject;
class EditorController;
class RichTextController;
class ScriptTextEdit;
class ToolbarScrollRow;
class ToolbarTextColorButton;
class UniversalScript;

// The page of one script: the formatting toolbar on a card above the script's editing area.
// It edits the script's own QTextDocument in place, so cursor, scroll position and undo history
// live as long as the page (tab switches keep them). It registers its RichTextController with
// the EditorController, restyles itself from the script's properties on every whole-screen
// update, draws bookmarks as cards and keeps the list of bookmarks laid out, with their
// vertical positions, for the toolbar's bookmark menu.
class EditorDocument : public QWidget
{
    Q_OBJECT

public:
    struct Bookmark
    {
        QString id; // names this laid-out instance, never stored
        QString data;
        double position = 0; // top edge in the editing area's scrollable content
    };

    static constexpr int jumpDurationMs = 500;
    static constexpr int toolbarIconSize = 18;
    // Opens the bookmark dialog from the keyboard (Ctrl+B is bold).
    static QKeySequence addBookmarkKeys();

    // The rebuild group of the bookmark menu of the script at `scriptIndex`.
    static QString bookmarkGroup(int scriptIndex);

    EditorDocument(int scriptIndex, EditorController &controller, UniversalScript &script, QWidget *parent = nullptr);
    ~EditorDocument() override;

    int scriptIndex() const { return _scriptIndex; }
    RichTextController *richTextController() const { return _richTextController; }
    ScriptTextEdit *editor() const { return _editor; }
    ToolbarScrollRow *toolbar() const { return _toolbar; }
    BookmarkMenuButton *bookmarkButton() const { return _bookmarkButton; }
    ToolbarTextColorButton *textColorButton() const { return _textColorButton; }
    // Toolbar buttons by their tooltip-free object names ("undo", "bold", "align", ...).
    QToolButton *toolButton(const QString &name) const;

    // The bookmarks laid out now, in document order.
    const QList<Bookmark> &bookmarkData() const { return _bookmarkData; }
    QList<KeyboardInputCommand> getBookmarkShortcuts() const;
    // Asks for a bookmark and puts it at the selection's base, on a line of its own.
    QCoro::Task<> addBookmark();
    void insertBookmark(const QString &label, const std::optional<KeyboardInputCommand> &shortcut);
    // Scrolls the bookmark's card to the top, animated; an id no longer laid out does nothing.
    void jumpToBookmark(const QString &id);
    // Runs the pending bookmark layout now (it normally runs once the event loop is idle).
    void layoutBookmarks();

    // Font, size, text and background colour from the script's properties.
    void applyProperties();
    // Removes every inline and line format in the selection (at the cursor: the line's and the
    // typing format), in one undo step; bookmarks stay.
    void clearFormatting();
    void setAlignment(Qt::Alignment alignment);

Q_SIGNALS:
    // The find button: show or hide the find-and-replace panel.
    void findReplaceToggleRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildToolbar();
    void addShortcuts();
    QToolButton *addToolButton(const QString &name, int glyph, const QString &tooltip);
    void updateFormatButtons();
    void scheduleBookmarkLayout();
    void onBookmarkMenu(const QString &value);

    int _scriptIndex;
    QPointer<EditorController> _controller;
    UniversalScript &_script;
    // Cleared when the script and its text are gone (document closed or script removed).
    QPointer<QTextDocument> _document;
    RichTextController *_richTextController;
    ScriptTextEdit *_editor;
    BookmarkTextObject *_bookmarkObject;
    QFrame *_toolbarCard = nullptr;
    ToolbarScrollRow *_toolbar = nullptr;
    BookmarkMenuButton *_bookmarkButton = nullptr;
    ToolbarTextColorButton *_textColorButton = nullptr;
    QVariantAnimation *_jump;
    QColor _background;
    QList<Bookmark> _bookmarkData;
    bool _bookmarkLayoutPending = false;
};

} // namespace kestrova

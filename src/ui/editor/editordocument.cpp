/*
 * Runs the editing page of one script: a toolbar above a text editor, both on the script's
 * background. Toolbar clicks and shortcuts change the text through the editor, whose cursor and
 * format signals come back to updateFormatButtons(). Text and layout changes queue
 * layoutBookmarks(), which rebuilds _bookmarkData and notifies the script's bookmark group; the
 * bookmark button then refills its menu, and a pick returns as an id to jumpToBookmark(). The
 * constructor needs its order: the editor before the toolbar that connects to it, and the toolbar
 * before the shortcuts and the bookmark watcher.
 */
#include "editor/editordocument.h"

#include "app/asynchelper.h"
#include "app/globalcontroller.h"
#include "document/bookmarkembed.h"
#include "document/embedformat.h"
#include "document/universalscript.h"
#include "editor/bookmarkdialog.h"
#include "editor/bookmarkmenubutton.h"
#include "editor/bookmarktextobject.h"
#include "editor/editorcontroller.h"
#include "editor/editormenu.h"
#include "editor/richtextcontroller.h"
#include "editor/scripttextedit.h"
#include "editor/toolbarscrollrow.h"
#include "editor/toolbartextcolorbutton.h"
#include "i18n/apptranslations.h"
#include "profile/platformhelper.h"
#include "widgets/materialicon.h"

#include <QAbstractTextDocumentLayout>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextList>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kestrova {

namespace {

constexpr int outerMargin = 4;

// The inline formats the toolbar and the stored content know.
constexpr QTextFormat::Property inlineProperties[] = {
    QTextFormat::FontWeight,     QTextFormat::FontItalic,      QTextFormat::FontUnderline,
    QTextFormat::TextUnderlineStyle, QTextFormat::FontStrikeOut, QTextFormat::ForegroundBrush,
    QTextFormat::BackgroundBrush, QTextFormat::IsAnchor,       QTextFormat::AnchorHref,
};

// Removes the listed properties rather than setting them to plain values, so the document's
// default font and the palette apply again. Properties not listed stay, among them the object type
// that makes a character an embed.
QTextCharFormat withoutInlineFormats(QTextCharFormat format)
{
    for (const QTextFormat::Property property : inlineProperties)
        format.clearProperty(property);
    return format;
}

// Used in both directions: buildToolbar() makes one menu item from each row, and
// updateFormatButtons() looks up the glyph for the current alignment.
const std::pair<Qt::Alignment, MaterialIcon::Glyph> alignments[] = {
    {Qt::AlignLeft, MaterialIcon::formatAlignLeft},
    {Qt::AlignHCenter, MaterialIcon::formatAlignCenter},
    {Qt::AlignRight, MaterialIcon::formatAlignRight},
    {Qt::AlignJustify, MaterialIcon::formatAlignJustify},
};

} // namespace

// Each script has its own group, such as "PopupMenuButtonBookmarkDirty-2" for index 2, so a change
// in one script need not refill the bookmark menus of the others.
QString EditorDocument::bookmarkGroup(int scriptIndex)
{
    return QStringLiteral("PopupMenuButtonBookmarkDirty-") + QString::number(scriptIndex);
}

EditorDocument::EditorDocument(int scriptIndex, EditorController &controller, UniversalScript &script, QWidget *parent)
    : QWidget(parent),
      _scriptIndex(scriptIndex),
      _controller(&controller),
      _script(script),
      _document(script.document()),
      _richTextController(new RichTextController(script.document(), this)),
      _editor(new ScriptTextEdit(*_richTextController, this)),
      _bookmarkObject(new BookmarkTextObject(this)),
      _jump(new QVariantAnimation(this))
{
    const AppThemeData &theme = controller.globalController().themeData();
    _bookmarkObject->setTheme(theme);
    _bookmarkObject->install(script.document());
    // The editing area has no inner margin. The margin is a frame format, an undoable edit:
    // set it outside the history, while there is none, so it neither dirties the script nor
    // is undone by the user. Later pages find it set.
    if (QTextDocument *document = script.document();
        document->documentMargin() != 0 && !document->isUndoAvailable() && !document->isRedoAvailable()) {
        // Switching undo off empties the history, which is why the condition above requires it to
        // be empty already. The modified flag is saved first and put back last, since the margin
        // change can set it.
        const bool modified = document->isModified();
        document->setUndoRedoEnabled(false);
        document->setDocumentMargin(0);
        document->setUndoRedoEnabled(true);
        document->setModified(modified);
    }

    // Toolbar and editing area each have a margin of 4 (left and right only on phones).
    auto *column = new QVBoxLayout(this);
    // On the desktop this gives margins of 4 and a spacing of 8, the toolbar's lower 4 plus the
    // editor's upper 4. On phones both vertical values are 0.
    const int vertical = PlatformHelper::isNativeMobile() ? 0 : outerMargin;
    column->setContentsMargins(outerMargin, vertical, outerMargin, vertical);
    column->setSpacing(vertical * 2);
    column->addWidget(buildToolbar());
    column->addWidget(_editor, 1);

    _jump->setDuration(jumpDurationMs);
    _jump->setEasingCurve(QEasingCurve::InOutCubic);
    connect(_jump, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { _editor->verticalScrollBar()->setValue(value.toInt()); });

    QTextDocument *document = script.document();
    connect(document, &QObject::destroyed, this, [this] {
        // The script is gone; this page waits for the screen to drop it.
        _jump->stop();
        hide();
    });
    // Bookmark positions depend on more than the text: a new width or font can wrap lines
    // differently without any edit. So the layout's size and the scroll range are watched too, and
    // scheduleBookmarkLayout() folds the signals into one pass.
    connect(document, &QTextDocument::contentsChanged, this, &EditorDocument::scheduleBookmarkLayout);
    connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &EditorDocument::scheduleBookmarkLayout);
    connect(_editor->verticalScrollBar(), &QScrollBar::rangeChanged, this, &EditorDocument::scheduleBookmarkLayout);

    addShortcuts();
    controller.registerEditorDocumentController(scriptIndex, _richTextController);
    // Every whole-screen redraw restyles the page (a display property may have changed).
    controller.watch(this, [this] { applyProperties(); });
    // Runs when layoutBookmarks() updates the group. Each menu entry pairs the bookmark's id with
    // its title, and the id is what the selected signal later brings to onBookmarkMenu().
    controller.watch(
        _bookmarkButton,
        [this] {
            QList<std::pair<QString, QString>> items;
            for (const Bookmark &bookmark : std::as_const(_bookmarkData))
                items.append({bookmark.id, BookmarkEmbed::formatTitle(bookmark.data)});
            _bookmarkButton->setBookmarks(items);
        },
        bookmarkGroup(scriptIndex));
    applyProperties();
    scheduleBookmarkLayout();
}

EditorDocument::~EditorDocument() = default;

// Builds the card and all buttons, and ends by syncing them with the editor. updateFormatButtons()
// finds its buttons by name, so bold, italic, underline and align must exist before it is
// connected or called. The buttons made here take no focus on a click, which leaves the keyboard
// and the selection with the text.
QWidget *EditorDocument::buildToolbar()
{
    const AppThemeData &theme = _controller->globalController().themeData();
    const QColor canvas = theme.palette.color(QPalette::Window);
    const QColor iconColor = theme.palette.color(QPalette::ButtonText);

    _toolbarCard = new QFrame(this);
    _toolbarCard->setObjectName(QStringLiteral("toolbarCard"));
    _toolbarCard->setStyleSheet(
        QStringLiteral("QFrame#toolbarCard { background: %1; border-radius: 8px; }").arg(canvas.name()));
    auto *shadow = new QGraphicsDropShadowEffect(_toolbarCard);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 80));
    _toolbarCard->setGraphicsEffect(shadow);
    auto *cardLayout = new QVBoxLayout(_toolbarCard);
    cardLayout->setContentsMargins(4, 0, 4, 0);
    _toolbar = new ToolbarScrollRow(_toolbarCard);
    _toolbar->setArrowColor(iconColor);
    cardLayout->addWidget(_toolbar);

    _bookmarkButton = new BookmarkMenuButton(iconColor, _toolbar);
    _bookmarkButton->setObjectName(QStringLiteral("bookmarks"));
    _bookmarkButton->setFocusPolicy(Qt::NoFocus);
    _bookmarkButton->setToolTip(_bookmarkButton->toolTip() + QStringLiteral(" (")
                                + AppTranslations::tr("editorBookmarkAdd") + QStringLiteral(": ")
                                + addBookmarkKeys().toString(QKeySequence::NativeText) + QLatin1Char(')'));
    connect(_bookmarkButton, &BookmarkMenuButton::selected, this, &EditorDocument::onBookmarkMenu);
    _toolbar->addWidget(_bookmarkButton);
    auto *find =
        addToolButton(QStringLiteral("find"), MaterialIcon::search, AppTranslations::tr("editorFindReplaceToolbarTooltip"));
    connect(find, &QToolButton::clicked, this, &EditorDocument::findReplaceToggleRequested);
    _toolbar->addDivider();

    auto *undo = addToolButton(QStringLiteral("undo"), MaterialIcon::undo, {});
    auto *redo = addToolButton(QStringLiteral("redo"), MaterialIcon::redo, {});
    // The document's signals report changes only, so the state at this moment has to be read once
    // by hand.
    undo->setEnabled(_document->isUndoAvailable());
    redo->setEnabled(_document->isRedoAvailable());
    connect(undo, &QToolButton::clicked, _editor, &QTextEdit::undo);
    connect(redo, &QToolButton::clicked, _editor, &QTextEdit::redo);
    connect(_document, &QTextDocument::undoAvailable, undo, &QToolButton::setEnabled);
    connect(_document, &QTextDocument::redoAvailable, redo, &QToolButton::setEnabled);
    _toolbar->addDivider();

    auto *bold = addToolButton(QStringLiteral("bold"), MaterialIcon::formatBold, {});
    auto *italic = addToolButton(QStringLiteral("italic"), MaterialIcon::formatItalic, {});
    auto *underline = addToolButton(QStringLiteral("underline"), MaterialIcon::formatUnderlined, {});
    for (QToolButton *toggle : {bold, italic, underline})
        toggle->setCheckable(true);
    // Connected to clicked, not toggled: updateFormatButtons() calls setChecked() as the cursor
    // moves, and with toggled each such call would write a format into the text. The merged format
    // holds a single property, so colour and the other styles of the selection stay.
    connect(bold, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        _editor->mergeCurrentCharFormat(format);
    });
    connect(italic, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontItalic(on);
        _editor->mergeCurrentCharFormat(format);
    });
    connect(underline, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontUnderline(on);
        _editor->mergeCurrentCharFormat(format);
    });
    _toolbar->addDivider();

    _textColorButton = new ToolbarTextColorButton(_editor, theme, _toolbar);
    _textColorButton->setObjectName(QStringLiteral("color"));
    _toolbar->addWidget(_textColorButton);
    _toolbar->addDivider();

    auto *clear = addToolButton(QStringLiteral("clear"), MaterialIcon::formatClear, {});
    connect(clear, &QToolButton::clicked, this, &EditorDocument::clearFormatting);
    _toolbar->addDivider();

    auto *align = addToolButton(QStringLiteral("align"), MaterialIcon::formatAlignLeft, {});
    auto *alignMenu = new EditorMenu(iconColor, align);
    for (const auto &[alignment, glyph] : alignments) {
        const Qt::Alignment value = alignment;
        alignMenu->addItem(glyph, {}, [this, value] { setAlignment(value); }, false)->setData(int(value));
    }
    align->setMenu(alignMenu);
    align->setPopupMode(QToolButton::InstantPopup);
    align->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));

    // Both signals are needed. Moving to a paragraph with the same character format but another
    // alignment changes the cursor position only, while a format change can leave the cursor where
    // it is.
    connect(_editor, &QTextEdit::currentCharFormatChanged, this, &EditorDocument::updateFormatButtons);
    connect(_editor, &QTextEdit::cursorPositionChanged, this, &EditorDocument::updateFormatButtons);
    updateFormatButtons();
    return _toolbarCard;
}

void EditorDocument::addShortcuts()
{
    // Active while the script's text has the keyboard; a toolbar toggle and its key are one.
    auto add = [this](const QKeySequence &keys, auto slot) {
        auto *shortcut = new QShortcut(keys, _editor);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    for (const auto &[key, name] : {std::pair{Qt::Key_B, "bold"}, {Qt::Key_I, "italic"}, {Qt::Key_U, "underline"}}) {
        const QString button = QString::fromLatin1(name);
        // Clicking the button flips its checked state and sends clicked, so the key takes the same
        // path as the mouse and the two cannot drift apart.
        add(QKeySequence(Qt::CTRL | key), [this, button] { toolButton(button)->click(); });
    }
    // Ctrl+Y redoes too where the platform's redo is another key.
    const QKeySequence ctrlY(Qt::CTRL | Qt::Key_Y);
    // Where Ctrl+Y is already a platform binding for redo, no second handler is added for the same
    // key.
    if (!QKeySequence::keyBindings(QKeySequence::Redo).contains(ctrlY))
        add(ctrlY, [this] { _editor->redo(); });
    add(addBookmarkKeys(), [this] { AsyncHelper::detach(addBookmark()); });
}

QKeySequence EditorDocument::addBookmarkKeys()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B);
}

QToolButton *EditorDocument::addToolButton(const QString &name, int glyph, const QString &tooltip)
{
    const QColor iconColor = _controller->globalController().themeData().palette.color(QPalette::ButtonText);
    auto *button = new QToolButton(_toolbar);
    button->setObjectName(name);
    button->setIcon(MaterialIcon::icon(MaterialIcon::Glyph(glyph), toolbarIconSize, iconColor));
    button->setIconSize(QSize(toolbarIconSize, toolbarIconSize));
    button->setFixedSize(ToolbarTextColorButton::side, ToolbarTextColorButton::side);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tooltip);
    _toolbar->addWidget(button);
    return button;
}

// Finds a button by the object name given in addToolButton(). An unknown name yields null, and the
// callers use the result without a test, so a name changed in buildToolbar() must change here at
// every call too.
QToolButton *EditorDocument::toolButton(const QString &name) const
{
    return _toolbar->findChild<QToolButton *>(name);
}

void EditorDocument::updateFormatButtons()
{
    const QTextCharFormat format = _editor->currentCharFormat();
    // Weights above bold, such as QFont::Black, also show the button as pressed.
    toolButton(QStringLiteral("bold"))->setChecked(format.fontWeight() >= QFont::Bold);
    toolButton(QStringLiteral("italic"))->setChecked(format.fontItalic());
    toolButton(QStringLiteral("underline"))->setChecked(format.fontUnderline());
    const Qt::Alignment current = _editor->alignment() & Qt::AlignHorizontal_Mask;
    // The left glyph stands when no row of the table matches the horizontal alignment bits.
    MaterialIcon::Glyph glyph = MaterialIcon::formatAlignLeft;
    for (const auto &[alignment, icon] : alignments) {
        if (current & alignment)
            glyph = icon;
    }
    const QColor iconColor = _controller ? _controller->globalController().themeData().palette.color(QPalette::ButtonText)
                                         : palette().color(QPalette::ButtonText);
    toolButton(QStringLiteral("align"))->setIcon(MaterialIcon::icon(glyph, toolbarIconSize, iconColor));
}

void EditorDocument::applyProperties()
{
    if (!_document)
        return;
    const auto &properties = *_script.properties();
    QColor text;
    QFont font;
    // All values are read before the editor is touched, and _background is assigned last. If any
    // read throws, the error is logged and the page keeps its earlier look.
    try {
        font = QFont(properties.editorFontName().value);
        // Rounds to whole pixels and keeps the size at 1 or more, as QFont needs a positive pixel
        // size: 17.6 becomes 18, while 0.3 rounds to 0 and is raised to 1.
        font.setPixelSize(std::max(1, int(std::lround(properties.editorFontSize().value))));
        text = properties.editorDefaultTextColor().value;
        _background = properties.editorBackgroundColor().value;
    } catch (const std::exception &error) {
        GlobalController::appLogger().e(QString::fromUtf8(error.what()));
        return;
    }
    font.setStyleHint(QFont::SansSerif);
    _editor->setFont(font);
    _document->setDefaultFont(font);
    QPalette palette = _editor->palette();
    palette.setColor(QPalette::Text, text);
    // The editor paints no ground of its own, so the colour drawn by paintEvent() shows through
    // behind the text.
    palette.setColor(QPalette::Base, Qt::transparent);
    _editor->setPalette(palette);
    _editor->viewport()->setAutoFillBackground(false);
    _editor->setAutoFillBackground(false);
    update();
}

void EditorDocument::paintEvent(QPaintEvent *)
{
    // The script's background fills the whole page, toolbar margins included.
    QPainter(this).fillRect(rect(), _background);
}

void EditorDocument::mousePressEvent(QMouseEvent *event)
{
    // A tap on the background beside the editing area gives the editor the focus.
    _editor->setFocus(Qt::MouseFocusReason);
    event->accept();
}

// Resets characters and paragraphs as one undo step. With a selection, the selected characters
// lose their inline formats; without one, only the format for the next typed text does. In both
// cases every paragraph touched leaves its list and gets a plain block format.
void EditorDocument::clearFormatting()
{
    QTextCursor cursor = _editor->textCursor();
    cursor.beginEditBlock();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    if (cursor.hasSelection()) {
        // Fragment by fragment, so a bookmark keeps its object format and a stand-in its character.
        for (QTextBlock block = _document->findBlock(start); block.isValid() && block.position() <= end;
             block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // Clips the fragment to the selection. With a fragment covering 0 to 3 and a
                // selection from 2 to 6, only 2 to 3 is reset; a fragment wholly outside gives
                // from >= to and is skipped.
                const int from = std::max(fragment.position(), start);
                const int to = std::min(fragment.position() + fragment.length(), end);
                if (from >= to)
                    continue;
                QTextCursor part(_document);
                part.setPosition(from);
                part.setPosition(to, QTextCursor::KeepAnchor);
                part.setCharFormat(withoutInlineFormats(fragment.charFormat()));
            }
        }
    } else {
        _editor->setCurrentCharFormat(withoutInlineFormats(_editor->currentCharFormat()));
    }
    // Paragraphs are reset whole, even when partly selected. The test includes a paragraph that
    // starts exactly at the selection's end: with "abc" at 0 and "de" at 4, a selection from 0 to
    // 4 resets both paragraphs but no character of "de".
    for (QTextBlock block = _document->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        QTextCursor line(block);
        if (QTextList *list = block.textList())
            list->remove(block);
        line.setBlockFormat(QTextBlockFormat());
    }
    cursor.endEditBlock();
    updateFormatButtons();
}

void EditorDocument::setAlignment(Qt::Alignment alignment)
{
    _editor->setAlignment(alignment);
    // An alignment change neither moves the cursor nor alters the character format, so the signals
    // that refresh the buttons cannot be relied on here.
    updateFormatButtons();
}

QList<KeyboardInputCommand> EditorDocument::getBookmarkShortcuts() const
{
    QList<KeyboardInputCommand> shortcuts;
    for (const Bookmark &bookmark : _bookmarkData) {
        // Bookmarks without a shortcut are left out, so the list can be shorter than
        // _bookmarkData.
        if (auto shortcut = BookmarkEmbed::getShortcut(bookmark.data))
            shortcuts.append(*shortcut);
    }
    return shortcuts;
}

void EditorDocument::onBookmarkMenu(const QString &value)
{
    // The menu sends either the fixed key for adding or the id of a bookmark from the last layout.
    if (value == BookmarkMenuButton::keyAdd)
        AsyncHelper::detach(addBookmark());
    else
        jumpToBookmark(value);
}

QCoro::Task<> EditorDocument::addBookmark()
{
    const QPointer<EditorDocument> self(this);
    // A layout may still be queued after recent typing. Running it now gives the dialog the
    // shortcuts of the bookmarks as they stand.
    layoutBookmarks();
    QCoro::Task<std::optional<BookmarkDialog::Result>> dialog =
        BookmarkDialog::showInputBookmark(getBookmarkShortcuts(), AppTranslations::tr("editorBookmarkAdd"));
    const std::optional<BookmarkDialog::Result> answer = co_await dialog;
    // The page or its document can go away while the dialog is open, and a dismissed dialog gives
    // no answer; in each case nothing is inserted.
    if (!self || !self->_document || !answer)
        co_return;
    self->insertBookmark(answer->first, answer->second);
}

// Puts the bookmark on a line of its own at the cursor, as one undo step. In "abcdef" with the
// cursor at 3, the first line feed takes position 3, the embed 4 and the second line feed 5, with
// "def" following. The cursor then goes to 3 + 2 = 5, between the embed and the second line feed.
void EditorDocument::insertBookmark(const QString &label, const std::optional<KeyboardInputCommand> &shortcut)
{
    // Read before the edit, since the inserted characters shift positions and the final cursor
    // position is counted from this one.
    const int base = _richTextController->baseOffset();
    QTextCursor cursor(_document);
    cursor.setPosition(base);
    // The line feeds keep the typing format of the text around them, never an embed's.
    QTextCharFormat lineFormat = cursor.charFormat();
    if (EmbedFormat::isEmbed(lineFormat))
        lineFormat = QTextCharFormat();
    cursor.beginEditBlock();
    cursor.insertText(QStringLiteral("\n"), lineFormat);
    EmbedFormat::insert(cursor, BookmarkEmbed::blockEmbed(label, shortcut));
    cursor.insertText(QStringLiteral("\n"), lineFormat);
    cursor.endEditBlock();
    // The cursor ends right after the bookmark.
    _richTextController->moveCursorToPosition(base + 2);
}

void EditorDocument::scheduleBookmarkLayout()
{
    // The exchange sets the flag and returns its old value, so a burst of signals queues one pass:
    // the first call finds false and starts the timer, and later ones return until
    // layoutBookmarks() clears it.
    if (std::exchange(_bookmarkLayoutPending, true))
        return;
    // After the frame: the editing view lays the new text out first.
    QTimer::singleShot(0, this, &EditorDocument::layoutBookmarks);
}

void EditorDocument::layoutBookmarks()
{
    // Cleared before the early return below; a flag left set would block every later request.
    _bookmarkLayoutPending = false;
    if (!_document || !_controller)
        return;
    QList<Bookmark> laidOut;
    QAbstractTextDocumentLayout *layout = _document->documentLayout();
    for (QTextBlock block = _document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!EmbedFormat::isEmbed(format) || EmbedFormat::type(format) != BookmarkEmbed::type)
                continue;
            const QRectF blockRect = layout->blockBoundingRect(block);
            // One object character per bookmark; a fragment may hold several alike.
            for (int i = 0; i < fragment.length(); ++i) {
                // Turns a document position into one within the block, as the text layout expects.
                // In a block starting at 40, the second character of a fragment at 52 gives 52 + 1
                // - 40 = 13.
                const int inBlock = fragment.position() + i - block.position();
                const QTextLine line = block.layout()->lineForTextPosition(inBlock);
                // The position is the line's top within the document: a block at 300 with the
                // bookmark on a line at 20 gives 320. Without a valid line the block's top is
                // used. The id stays empty until the list proves to be new.
                laidOut.append({{}, EmbedFormat::data(format), blockRect.top() + (line.isValid() ? line.y() : 0)});
            }
        }
    }
    // Lists of different length count as different. qFuzzyCompare() measures relative to the
    // smaller value and so fails near zero, where a bookmark on the first line can lie: 0 and
    // 1e-13 would differ, while 1 and 1 + 1e-13 compare equal.
    const bool same = std::equal(laidOut.begin(), laidOut.end(), _bookmarkData.begin(), _bookmarkData.end(),
                                 [](const Bookmark &a, const Bookmark &b) {
                                     return a.data == b.data && qFuzzyCompare(a.position + 1, b.position + 1);
                                 });
    // An unchanged list keeps its ids, so entries already in the menu stay valid and the button is
    // not refilled.
    if (same)
        return;
    // Every bookmark laid out anew is a new instance with a new id.
    for (Bookmark &bookmark : laidOut)
        bookmark.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    _bookmarkData = laidOut;
    _controller->update({bookmarkGroup(_scriptIndex)});
}

void EditorDocument::jumpToBookmark(const QString &id)
{
    const auto found = std::find_if(_bookmarkData.cbegin(), _bookmarkData.cend(),
                                    [&id](const Bookmark &bookmark) { return bookmark.id == id; });
    // The ids are replaced whenever the list changes, so a menu opened earlier can send one that
    // no longer exists. Such a pick is ignored.
    if (found == _bookmarkData.cend())
        return;
    QScrollBar *bar = _editor->verticalScrollBar();
    // A jump still running is stopped first, so the new one starts from where the view is now.
    _jump->stop();
    _jump->setStartValue(bar->value());
    // A bookmark near the end may lie below the last scroll position. With a range of 0 to 600, a
    // position of 900 scrolls to 600, and the bookmark then shows lower in the view instead of at
    // its top.
    _jump->setEndValue(std::clamp(int(std::lround(found->position)), bar->minimum(), bar->maximum()));
    _jump->start();
}

} // namespace kestrova

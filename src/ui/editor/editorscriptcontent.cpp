/*
 * Stacks one text page per script of the active document and lays the two slide panels over them.
 * The tab controller's index drives showTab, which makes a page when first needed, brings it to
 * the front and hands its text view to the find form, so the form follows the visible script. The
 * width left for the pages depends on the script-actions panel: both a resize of this widget and a
 * move or resize of that panel end in layoutPages.
 */
#include "editor/editorscriptcontent.h"

#include "app/asynchelper.h"
#include "app/globalcontroller.h"
#include "editor/editorcontroller.h"
#include "editor/editordocument.h"
#include "editor/findreplacepanel.h"
#include "editor/propertiessheet.h"
#include "editor/scripttextedit.h"
#include "editor/scripttabcontroller.h"
#include "i18n/apptranslations.h"
#include "widgets/slidepanel.h"
#include "widgets/slidepanelbutton.h"
#include "widgets/slidepanelgrabber.h"

#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>

namespace kestrova {

EditorScriptContent::EditorScriptContent(EditorController &controller, QWidget *parent)
    : QWidget(parent),
      _controller(&controller),
      _tabs(controller.scriptTabController()),
      _pages(new QStackedWidget(this))
{
    // The number of slots is fixed here, and showTab ignores an index beyond it. Without an active
    // document there are no slots and the stack stays empty.
    const int count = controller.activeDocument() ? controller.activeDocument()->scriptCount() : 0;
    _documents.resize(count);
    // Both panels come before the first showTab, which connects each new page to _findReplaceForm
    // and passes it the page's editor.
    _findReplacePanel = buildFindReplacePanel();
    _scriptActionsPanel = buildScriptActionsPanel();
    _scriptActionsPanel->installEventFilter(this);
    if (_tabs) {
        connect(_tabs, &ScriptTabController::indexChanged, this, &EditorScriptContent::showTab);
        showTab(_tabs->index());
    }
}

ScriptTabController *EditorScriptContent::tabController() const
{
    return _tabs;
}

EditorDocument *EditorScriptContent::document(int index) const
{
    // Null for an index out of range as well as for a page not made yet.
    return index >= 0 && index < _documents.size() ? _documents.at(index).data() : nullptr;
}

EditorDocument *EditorScriptContent::currentDocument() const
{
    return qobject_cast<EditorDocument *>(_pages->currentWidget());
}

void EditorScriptContent::showTab(int index)
{
    UniversalDocument *document = _controller ? _controller->activeDocument() : nullptr;
    // The document may have fewer scripts now than there are slots: with three slots and two
    // scripts left, index 2 is ignored and the page shown before stays.
    if (!document || index < 0 || index >= _documents.size() || index >= document->scriptCount())
        return;
    if (!_documents.at(index)) {
        // The stack is the page's parent and owns it; _documents only observes it through a
        // QPointer.
        auto *page = new EditorDocument(index, *_controller, document->script(index), _pages);
        connect(page, &EditorDocument::findReplaceToggleRequested, _findReplaceForm,
                &FindReplacePanel::togglePanelVisible);
        _pages->addWidget(page);
        _documents[index] = page;
    }
    _pages->setCurrentWidget(_documents.at(index));
    _findReplaceForm->setTextEdit(_documents.at(index)->editor());
}

SlidePanel *EditorScriptContent::buildFindReplacePanel()
{
    _findReplaceForm = new FindReplacePanel(*_controller, this);
    // Find and Replace both open the one form; the focus goes to its search field.
    for (const QKeySequence::StandardKey key : {QKeySequence::Find, QKeySequence::Replace}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        // The keys work while the focus is in this widget or one of its children, so they are not
        // taken from the rest of the window.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, _findReplaceForm, [this] { _findReplaceForm->setOpen(true); });
    }
    return _findReplaceForm->slidePanel();
}

SlidePanel *EditorScriptContent::buildScriptActionsPanel()
{
    GlobalController &global = _controller->globalController();
    auto *scriptProperties =
        new SlidePanelButton(AppTranslations::tr(QStringLiteral("editorScriptProperties")), MaterialIcon::list);
    scriptProperties->setObjectName(QStringLiteral("scriptProperties"));
    scriptProperties->onTap = [this] {
        // The sheet opens from the event loop, after the tap handler has returned. With this
        // widget as context the timer's call is dropped if the widget is deleted first, and the
        // controller is checked again when it runs.
        QTimer::singleShot(0, this, [this] {
            if (_controller)
                AsyncHelper::detach(PropertiesSheet::showScriptProperties(*_controller));
        });
    };
    auto *startPrompter =
        new SlidePanelButton(AppTranslations::tr(QStringLiteral("editorStartPrompter")), MaterialIcon::bolt);
    startPrompter->setObjectName(QStringLiteral("startPrompter"));
    startPrompter->onTap = [this] {
        // After the tap: the prompter's route replaces this screen.
        QTimer::singleShot(0, this, [this] {
            if (_controller)
                _controller->startPrompter(_controller->activeDocument());
        });
    };
    SlidePanelOptions options;
    options.anchor = Anchor::right;
    options.panelAlignment = PanelAlignment::end;
    options.elevation = 12;
    options.margin = QMargins(0, 0, 2, 2);
    // Open until the user's first toggle has been stored.
    options.initiallyOpen = global.appSettings.lastEditorScriptSlidePanelOpened.value_or(true);
    options.scrollable = true;
    options.hideGrabberWhenClosed = false;
    options.grabberAlwaysHidden = false;
    // Holds its own guarded pointer to the controller instead of this widget, so the callback does
    // nothing once the controller is gone.
    options.onToggled = [controller = _controller](bool open) {
        if (!controller)
            return;
        GlobalController &global = controller->globalController();
        global.appSettings.lastEditorScriptSlidePanelOpened = open;
        // A failed write is only logged: the exception stays out of the panel's code, and the
        // setting keeps its new value in memory.
        try {
            global.persistAppSettings();
        } catch (const std::exception &error) {
            GlobalController::appLogger().e(QString::fromUtf8(error.what()));
        }
    };
    return new SlidePanel({scriptProperties, startPrompter}, options, this);
}

void EditorScriptContent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Forgets the last room. The panel may be as wide as before although this widget's size
    // changed, and layoutPages would then return without fitting the pages; no real width is -1.
    _panelRoom = -1;
    layoutPages();
    _findReplacePanel->raise();
    _scriptActionsPanel->raise();
}

bool EditorScriptContent::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the event still goes on to the panel.
    if (watched == _scriptActionsPanel && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        layoutPages();
    return QWidget::eventFilter(watched, event);
}

void EditorScriptContent::layoutPages()
{
    // Decided by where the panel is going, not by each step of its slide: the text reflows once.
    const bool open = _scriptActionsPanel->animationValue() < 0.5;
    // In a widget 1000 wide with a panel of 200 and a grabber of 24, the pages get 800 while the
    // animation value is below 0.5 and 976 from there on.
    const int room = open ? _scriptActionsPanel->width() : _scriptActionsPanel->grabber()->width();
    if (room == _panelRoom)
        return;
    _panelRoom = room;
    _pages->setGeometry(0, 0, std::max(0, width() - room), height());
}

} // namespace kestrova

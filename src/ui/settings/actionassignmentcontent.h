#pragma once

#include "misc/dialogport.h"
#include "settingsscreen/actionassignmenteditor.h"
#include "widgets/materialicon.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;

namespace kestrova {

class GlobalController;

// The action assignment sheet: a header with its buttons (Reset, Import and Export as icons
// in the wide layout, behind a menu in the narrow one) and one row of input chips per action.
// It draws the editor's working copy and forwards every button to it.
class ActionAssignmentContent : public QWidget
{
    Q_OBJECT

public:
    ActionAssignmentContent(GlobalController &controller, DialogClose closeSheet, QWidget *parent = nullptr);

    // Opens the sheet that neither a tap outside nor a drag closes; completes once it closed.
    static QCoro::Task<> show(GlobalController &controller);

    ActionAssignmentEditor &editor() const { return *_editor; }
    // The window shows the navigation bar (wide layout).
    bool isWideLayout() const;
    QToolButton *saveButton() const { return _save; }
    QToolButton *menuButton() const { return _menu; }
    QWidget *rowsWidget() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    using Flow = std::function<QCoro::Task<>()>;

    void rebuildHeader();
    void rebuildRows();
    QWidget *buildRow(const ActionAssignmentEditor::Row &row, QWidget *parent);
    QToolButton *headerButton(MaterialIcon::Glyph glyph, const QString &key, const Flow &flow);
    void run(QCoro::Task<> task);
    // The add dialogs' contents.
    QWidget *keyboardDialog(QWidget *parent);
    QWidget *gestureDialog(QWidget *parent);
    QWidget *mediaDialog(QWidget *parent);

    GlobalController &_controller;
    ActionAssignmentEditor *_editor;
    bool _wide = false;
    QHBoxLayout *_buttons;
    QToolButton *_save = nullptr;
    QToolButton *_menu = nullptr;
    QScrollArea *_scroll;
};

} // namespace kestrova

#pragma once

#include "theme/appthemedata.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace kestrova {

class EditorController;
class SlidePanel;

// The find-and-replace form in a slide panel at the right edge of the script area. The search
// itself is the editor controller's; the form shows its result (nothing, "0" or "2/5"), steps
// through the matches and marks the current one in the active script's text view without
// taking the focus from the form. Enter finds the next match, Shift+Enter the previous one,
// Escape closes.
class FindReplacePanel : public QWidget
{
    Q_OBJECT

public:
    // Builds the form inside a closed slide panel against the right edge of `scriptArea`.
    FindReplacePanel(EditorController &controller, QWidget *scriptArea);

    SlidePanel *slidePanel() const { return _panel; }
    // The active script's text view; the match is marked in it and its gaining the focus
    // forgets the search. None while no script is shown.
    void setTextEdit(QTextEdit *textEdit);

    bool isOpen() const { return _open; }
    // Opening puts the focus into the search field with its text selected; closing gives it
    // back to the text view.
    void setOpen(bool open);
    // The toolbar's find button and the form's close button.
    void togglePanelVisible() { setOpen(!_open); }

    // What the form shows (the controller tells it after every search, step and reset).
    void setIsFindPerformed(bool performed, int count, int index);
    bool isFindPerformed() const { return _isFindPerformed; }
    int findResultCount() const { return _findResultCount; }
    int currentFindIndex() const { return _currentFindIndex; }
    QString counterText() const;

    QLineEdit *findField() const { return _findField; }
    QLineEdit *replaceField() const { return _replaceField; }

    // Enter in a field: the next match (searching first when the text is new).
    void findNext();
    // Shift+Enter: the previous match.
    void findPrevious();
    void replace();
    // Asks first; then replaces every match.
    QCoro::Task<> replaceAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setTheme(const AppThemeData &theme);
    void redraw();
    void markMatch(int offset, int length);
    void clearMark();
    // The searched text typed in the field; none when it is blank.
    bool hasSearchText() const;

    EditorController &_controller;
    SlidePanel *_panel = nullptr;
    QPointer<QTextEdit> _textEdit;
    AppThemeData _theme;
    bool _open = false;

    bool _isFindPerformed = false;
    int _findResultCount = 0;
    int _currentFindIndex = 0;

    QToolButton *_backButton;
    QLabel *_counter;
    QToolButton *_forwardButton;
    QToolButton *_closeButton;
    QLineEdit *_findField;
    QPushButton *_findButton;
    QLineEdit *_replaceField;
    QPushButton *_replaceButton;
    QPushButton *_replaceAllButton;
};

} // namespace kestrova

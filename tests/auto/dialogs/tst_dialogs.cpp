/*
 * Drives the dialogs, bottom sheets and snackbars of WidgetDialogPort as a user would, with clicks
 * and key presses in a real window. A show call returns a QCoro task and puts an overlay on the
 * window; the test acts on port->topOverlay() and then waits for the task to read the answer. An
 * empty optional stands for a dialog that was dismissed or cancelled. init() and cleanup() give
 * each test a new window and port.
 */
#include "kestrovauitest.h"

#include "dialogs/bottomsheet.h"
#include "dialogs/customdialog.h"
#include "dialogs/progressspinner.h"
#include "dialogs/snackbarqueue.h"
#include "dialogs/widgetdialogport.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

using namespace kestrova;

class TestDialogs : public QObject
{
    Q_OBJECT

private:
    // The port is built on a raw pointer to this window. It is declared second, so it is also
    // destroyed first.
    std::unique_ptr<QWidget> window;
    std::unique_ptr<WidgetDialogPort> port;

    // Null when no overlay is up or the top one is not a CustomDialog.
    CustomDialog *topDialog() const { return qobject_cast<CustomDialog *>(port->topOverlay()); }
    // Finds a button of the top dialog by its exact text, or gives null. A dialog must be open,
    // because topDialog() is dereferenced unchecked.
    QPushButton *button(const QString &label) const
    {
        for (QPushButton *b : topDialog()->buttons()) {
            if (b->text() == label)
                return b;
        }
        return nullptr;
    }

    // Shows a dialog of `kind` and writes its answer to `result` once it is closed.
    static QCoro::Task<> answerOf(WidgetDialogPort *port, QString kind, QString *result)
    {
        // kind is passed by value so that it lives in the coroutine frame across co_await. port
        // and result are plain pointers and must outlive the task.
        if (kind == QStringLiteral("info")) {
            co_await port->showInfoDialog(QStringLiteral("Done"));
            *result = QStringLiteral("closed");
        } else if (kind == QStringLiteral("confirm")) {
            const std::optional<bool> yes = co_await port->showConfirmDialog(QStringLiteral("Sure?"), std::nullopt);
            *result = yes ? QStringLiteral("true") : QStringLiteral("none");
        } else if (kind == QStringLiteral("input")) {
            const std::optional<QString> text = co_await port->showInputDialog({}, QStringLiteral("Name"), {});
            *result = text ? *text : QStringLiteral("none");
        } else {
            CustomDialogRequest request;
            request.content = DialogContent::plain(QStringLiteral("Body"));
            request.textCancel = QStringLiteral("Cancel");
            request.barrierDismissible = false;
            // The callback decides when the dialog closes and with what: the value given to
            // close() becomes the answer, here 7, which is reported as "7".
            request.onConfirm = [](const DialogClose &close) { close(QVariant(7)); };
            const DialogResult answer = co_await port->showCustomDialog(request);
            *result = answer ? answer->toString() : QStringLiteral("none");
        }
    }

private Q_SLOTS:
    void init()
    {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        window->show();
        port = std::make_unique<WidgetDialogPort>(QStringLiteral("Kestrova"), window.get());
    }
    void cleanup()
    {
        // The port goes first because it was built on the window. Either pointer may already be
        // null, as after the test that destroys the window itself.
        port.reset();
        window.reset();
    }

    void buttonRules_data()
    {
        QTest::addColumn<bool>("withConfirm");
        QTest::addColumn<QStringList>("labels");
        // The buttons depend on onConfirm: a cancel text without it shows none.
        QTest::newRow("cancel text without onConfirm: no button") << false << QStringList();
        // The order is custom actions, cancel, confirm. No confirm text is set in the request, so
        // "OK" is the default label.
        QTest::newRow("actions, cancel, default confirm") << true << QStringList{"Export Log", "Close", "OK"};
    }
    void buttonRules()
    {
        QFETCH(bool, withConfirm);
        QFETCH(QStringList, labels);
        CustomDialogRequest request;
        request.content = DialogContent::plain(QStringLiteral("Body"));
        request.textCancel = QStringLiteral("Close");
        int actionRuns = 0;
        request.customActions = {{QStringLiteral("Export Log"), [&actionRuns](const DialogClose &) { ++actionRuns; }}};
        if (withConfirm)
            request.onConfirm = [](const DialogClose &close) { close(QVariant(7)); };
        // A QCoro task starts running at once, so the dialog is already up when this call returns
        // and topDialog() can be used before anything is awaited.
        auto task = port->showCustomDialog(request);
        QStringList shown;
        for (QPushButton *b : topDialog()->findChildren<QPushButton *>())
            shown << b->text();
        QCOMPARE(shown, labels);
        // With no button to click, the test ends with the dialog still open and leaves it to
        // cleanup().
        if (!withConfirm)
            return;
        button(QStringLiteral("Export Log"))->click();
        QCOMPARE(actionRuns, 1);
        QVERIFY(!task.isReady()); // actions leave the dialog open
        button(QStringLiteral("OK"))->click();
        QCOMPARE(QCoro::waitFor(task), DialogResult(QVariant(7)));
    }

    void titleRules_data()
    {
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<QString>("shown");
        // The optional separates a title that was not given, which falls back to the application
        // name, from one given as empty, which shows nothing.
        QTest::newRow("none gives the application title") << std::optional<QString>() << "Kestrova";
        QTest::newRow("empty gives no title") << std::optional<QString>(QString()) << "";
        QTest::newRow("own title") << std::optional<QString>(QStringLiteral("Rename")) << "Rename";
    }
    void titleRules()
    {
        QFETCH(std::optional<QString>, title);
        QFETCH(QString, shown);
        auto task = port->showConfirmDialog(QStringLiteral("Continue?"), title);
        QCOMPARE(topDialog()->titleText(), shown);
        button(QStringLiteral("Cancel"))->click();
        // Cancel answers with an empty optional, not with false.
        QCOMPARE(QCoro::waitFor(task), std::optional<bool>());
    }

    void inputDialogAnswersEmptyText()
    {
        auto task = port->showInputDialog(QStringLiteral("Intro"), QStringLiteral("Script Name"), QStringLiteral("help"));
        auto *field = topDialog()->findChild<QLineEdit *>();
        // The initial text starts out selected, so typing replaces it.
        QCOMPARE(field->selectedText(), QStringLiteral("Intro"));
        field->clear();
        button(QStringLiteral("OK"))->click();
        // Confirming an empty field gives a present but empty string, which callers can tell from
        // the empty optional of a dismissed dialog.
        QCOMPARE(QCoro::waitFor(task), std::optional<QString>(QString()));
    }

    void barrierDismissal()
    {
        auto input = port->showInputDialog(QString(), QStringLiteral("T"), QString());
        // The point (3, 3) lies in the corner of the overlay, outside the card. A click there
        // dismisses an input dialog, while the confirm dialog below must ignore it and stay open.
        QTest::mouseClick(topDialog(), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(QCoro::waitFor(input), std::optional<QString>());

        auto confirm = port->showConfirmDialog(QStringLiteral("Sure?"), std::nullopt);
        QTest::mouseClick(topDialog(), Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!confirm.isReady());
        button(QStringLiteral("OK"))->click();
        QCOMPARE(QCoro::waitFor(confirm), std::optional<bool>(true));
    }

    void closingTheWindowAnswersNone()
    {
        auto task = port->showConfirmDialog(QStringLiteral("Sure?"), std::nullopt);
        // Destroys the window while the dialog is still open. The waiting coroutine must be
        // resumed with an empty answer, or its caller would hang.
        window.reset();
        QCOMPARE(QCoro::waitFor(task), std::optional<bool>());
    }

    void bottomSheetDismissedByTapOutside()
    {
        BottomSheetRequest request;
        request.content = DialogContent::plain(QStringLiteral("Sheet"));
        auto task = port->showBottomSheet(request);
        QTest::mouseClick(port->topOverlay(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(QCoro::waitFor(task), DialogResult());
    }

    void snackbarsQueueForTheirFullDuration()
    {
        QElapsedTimer clock;
        clock.start();
        port->showSnackbar(QStringLiteral("Saved"), MiscHelperSnackbarTypes::info);
        // Asked for while the first is still showing, so it waits its turn and is counted by
        // pending().
        port->showSnackbar(QStringLiteral("Broken"), MiscHelperSnackbarTypes::error);
        // QPointer turns null when the snackbar is destroyed, which the checks below rely on.
        QPointer<Snackbar> first = port->snackbars()->current();
        QCOMPARE(first->message(), QStringLiteral("Saved"));
        QCOMPARE(first->title(), QStringLiteral("Info"));
        QVERIFY(first->isVisible());
        QCOMPARE(port->snackbars()->pending(), 1);
        qint64 firstGone = -1;
        connect(first, &QObject::destroyed, this, [&] { firstGone = clock.elapsed(); });

        // Waits for a different current snackbar, not just for the first to leave. The 10 seconds
        // are only an upper limit; the real timing is checked below.
        QTRY_VERIFY_WITH_TIMEOUT(port->snackbars()->current() && port->snackbars()->current() != first, 10000);
        QPointer<Snackbar> second = port->snackbars()->current();
        QCOMPARE(second->message(), QStringLiteral("Broken"));
        QCOMPARE(second->title(), QStringLiteral("Error"));
        QVERIFY(first.isNull());
        // An info message must stay at least 3 seconds. The clock starts just before it is shown.
        QVERIFY2(firstGone >= 3000, qPrintable(QString::number(firstGone)));
        qint64 secondGone = -1;
        connect(second, &QObject::destroyed, this, [&] { secondGone = clock.elapsed(); });
        QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), 15000);
        // An error stays at least 5 seconds, counted from the moment the first one went, because
        // time spent in the queue must not shorten its display.
        QVERIFY2(secondGone - firstGone >= 5000, qPrintable(QString::number(secondGone - firstGone)));
        QVERIFY(!port->snackbars()->current());
    }

    void dialogKeepsTheKeyboard()
    {
        auto *behind = new QLineEdit(window.get());
        behind->show();
        int saves = 0;
        auto *save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), window.get());
        connect(save, &QShortcut::activated, window.get(), [&saves] { ++saves; });
        window->activateWindow();
        // Qt gives keyboard focus only within an active window, so everything after this depends
        // on the activation having happened.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        behind->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), behind);
        QTest::keyClick(behind, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saves, 1); // the window's shortcut works while no dialog is up

        auto task = port->showConfirmDialog(QStringLiteral("Sure?"), std::nullopt);
        CustomDialog *dialog = topDialog();
        // True when the focus is on the dialog itself or on a widget inside it. No focus at all
        // counts as outside.
        const auto focusInside = [dialog] {
            QWidget *focused = QApplication::focusWidget();
            return focused && (focused == dialog || dialog->isAncestorOf(focused));
        };
        QVERIFY(focusInside());
        QSet<QWidget *> reached;
        // Five steps are more than the two buttons, so the focus has to wrap around inside the
        // dialog instead of leaving it for the field behind.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(focusInside());
            reached << QApplication::focusWidget();
        }
        QVERIFY(reached.contains(button(QStringLiteral("Cancel"))) && reached.contains(button(QStringLiteral("OK"))));
        // Qt delivers Shift+Tab as Key_Backtab, so the backward direction is sent in that form.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(focusInside());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        // Still 1: the window's Ctrl+S shortcut must not fire while the dialog is up.
        QCOMPARE(saves, 1);
        behind->setFocus(); // a screen behind reaching for the focus
        QVERIFY(focusInside());

        button(QStringLiteral("Cancel"))->click();
        QCOMPARE(QCoro::waitFor(task), std::optional<bool>());
        // Closing the dialog gives the focus back to the field that had it before, and the
        // shortcut works again.
        QCOMPARE(QApplication::focusWidget(), behind);
        QTest::keyClick(behind, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saves, 2);
    }

    // Return and Escape finish every kind of dialog; the default button is the confirm one.
    void returnAndEscapeFinishEveryDialog_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("answer");
        QTest::newRow("info, Return") << "info" << int(Qt::Key_Return) << "closed";
        QTest::newRow("info, Escape") << "info" << int(Qt::Key_Escape) << "closed";
        QTest::newRow("confirm, Return") << "confirm" << int(Qt::Key_Return) << "true";
        QTest::newRow("confirm, Escape") << "confirm" << int(Qt::Key_Escape) << "none";
        QTest::newRow("input, Return") << "input" << int(Qt::Key_Return) << "typed";
        QTest::newRow("input, Enter") << "input" << int(Qt::Key_Enter) << "typed";
        QTest::newRow("input, Escape") << "input" << int(Qt::Key_Escape) << "none";
        QTest::newRow("custom undismissable, Escape presses Cancel") << "custom" << int(Qt::Key_Escape) << "none";
        QTest::newRow("custom undismissable, Return") << "custom" << int(Qt::Key_Return) << "7";
    }
    void returnAndEscapeFinishEveryDialog()
    {
        QFETCH(QString, kind);
        QFETCH(int, key);
        QFETCH(QString, answer);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // A starting value that no row expects, so the wait below cannot succeed before the dialog
        // has answered.
        QString result = QStringLiteral("open");
        QCoro::Task<> task = answerOf(port.get(), kind, &result);
        CustomDialog *dialog = topDialog();
        QVERIFY(dialog);
        // The default button must exist and be marked as such in every row, since Return relies on
        // it.
        QVERIFY(dialog->defaultButton() && dialog->defaultButton()->isDefault());
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused && dialog->isAncestorOf(focused));
        // A text field has the keyboard first; without one, the default button.
        if (kind == QStringLiteral("input")) {
            QVERIFY(qobject_cast<QLineEdit *>(focused));
            QTest::keyClicks(focused, QStringLiteral("typed"));
        } else {
            QCOMPARE(focused, dialog->defaultButton());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        // Retried because the coroutine may write its result only after control returns to the
        // event loop.
        QTRY_COMPARE(result, answer);
        // Lets the task finish before result, which it writes through a pointer, goes out of
        // scope.
        QCoro::waitFor(task);
    }

    // Return presses the button that has the keyboard, not the default one.
    void returnPressesTheFocusedButton()
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto task = port->showConfirmDialog(QStringLiteral("Sure?"), std::nullopt);
        // Cancel holds the focus while OK is the default, so the empty answer shows that the
        // focused button was pressed; the default one would have given true.
        button(QStringLiteral("Cancel"))->setFocus();
        QTest::keyClick(button(QStringLiteral("Cancel")), Qt::Key_Return);
        QCOMPARE(QCoro::waitFor(task), std::optional<bool>());
    }

    void textSitsEightFromTheCardEdges_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("info") << "info";
        QTest::newRow("confirm") << "confirm";
        QTest::newRow("input") << "input";
        QTest::newRow("progress") << "progress";
    }
    void textSitsEightFromTheCardEdges()
    {
        QFETCH(QString, form);
        const QString text = QStringLiteral("Your changes will not be saved, continue closing document?");
        // The show calls return tasks of different types, so each has its own optional and at most
        // one is filled. The progress form leaves all three empty.
        std::optional<QCoro::Task<>> info;
        std::optional<QCoro::Task<std::optional<bool>>> confirm;
        std::optional<QCoro::Task<std::optional<QString>>> input;
        if (form == QLatin1String("info"))
            info = port->showInfoDialog(text);
        else if (form == QLatin1String("confirm"))
            confirm = port->showConfirmDialog(text, std::nullopt);
        else if (form == QLatin1String("input"))
            input = port->showInputDialog(text, QStringLiteral("Name"), QString());
        else
            port->showProgressDialog(text);
        DialogOverlay *overlay = port->topOverlay();
        auto *card = overlay->findChild<QFrame *>(QStringLiteral("dialogCard"));
        // Picks the widget whose left edge is measured: the field of an input dialog or the
        // spinner of a progress dialog. The other two forms have neither, so this is null and the
        // label holding the text is looked up below.
        QWidget *first = form == QLatin1String("input") ? static_cast<QWidget *>(overlay->findChild<QLineEdit *>())
                                                        : overlay->findChild<ProgressSpinner *>();
        if (!first) {
            for (QLabel *label : overlay->findChildren<QLabel *>()) {
                if (label->text() == text)
                    first = label;
            }
        }
        QVERIFY(first);
        // Retried until the layout has settled. contentsRect() is used so that a widget's own
        // margins count towards the 8 pixels.
        QTRY_COMPARE(first->mapTo(card, first->contentsRect().topLeft()).x(), 8);
        // Only a label is measured on the right as well. topRight() is the last pixel inside the
        // rectangle, hence the 1: in a card 300 wide, a label ending at x 291 leaves 300 - 1 - 291
        // = 8.
        if (auto *label = qobject_cast<QLabel *>(first))
            QCOMPARE(card->width() - 1 - label->mapTo(card, label->contentsRect().topRight()).x(), 8);
        // Closes every form the same way, including the progress dialog, and lets the pending
        // task, if there is one, complete.
        overlay->finish(std::nullopt);
        if (info)
            QCoro::waitFor(*info);
        if (confirm)
            QCoro::waitFor(*confirm);
        if (input)
            QCoro::waitFor(*input);
    }

    void longTitleEndsInAnEllipsis_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << "Rename" << false;
        // 315 characters, far wider than either window size below.
        QTest::newRow("long") << "Remove Script: " + QString(300, QLatin1Char('W')) << true;
    }
    void longTitleEndsInAnEllipsis()
    {
        QFETCH(QString, title);
        QFETCH(bool, cut);
        auto task = port->showConfirmDialog(QStringLiteral("Sure?"), title);
        CustomDialog *dialog = topDialog();
        auto *label = dialog->findChild<QLabel *>(QStringLiteral("dialogTitle"));
        // titleText() keeps the full title even when the label shows a cut one.
        QCOMPARE(dialog->titleText(), title);
        // The second width checks that the title is fitted again when the window shrinks under an
        // open dialog.
        for (int width : {800, 420}) {
            window->resize(width, 600);
            // Waits until the card fits the new width; before that the label could still hold the
            // text for the old one.
            QTRY_VERIFY(dialog->findChild<QFrame *>(QStringLiteral("dialogCard"))->geometry().right() < width);
            QCOMPARE(label->text().endsWith(QChar(0x2026)), cut);
            // With the ellipsis taken off, the rest must be the unchanged start of the title. The
            // short title is compared whole.
            QVERIFY(title.startsWith(label->text().chopped(cut ? 1 : 0)));
            QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
        }
        button(QStringLiteral("Cancel"))->click();
        QCOMPARE(QCoro::waitFor(task), std::optional<bool>());
    }
};

KESTROVA_UI_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"

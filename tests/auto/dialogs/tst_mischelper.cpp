/*
 * Drives the static MiscHelper functions against real widgets: forms are opened, their buttons
 * clicked, and the answers awaited from the returned tasks. Each test gets a fresh window and a
 * WidgetDialogPort installed in MiscHelper, and the small helpers look at whatever dialog that
 * port has on top. A dialog is on screen as soon as its show function returns, so a test can
 * inspect and click it before waiting for the task. Number formatting, button rows and title rules
 * are checked on plain values, without opening a dialog.
 */
#include "kestrovauitest.h"

#include "dialogs/customdialog.h"
#include "dialogs/snackbar.h"
#include "dialogs/snackbarqueue.h"
#include "dialogs/widgetdialogport.h"
#include "misc/mischelper.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace kestrova;

class TestMiscHelper : public QObject
{
    Q_OBJECT

private:
    // Declared before the port, which is given a raw pointer to it, so member destruction also
    // takes the port down first.
    std::unique_ptr<QWidget> window;
    std::unique_ptr<WidgetDialogPort> port;

    // Null when the top overlay is not a CustomDialog. The two helpers below use the result
    // directly, so call them only while such a dialog is open.
    CustomDialog *topDialog() const { return qobject_cast<CustomDialog *>(port->topOverlay()); }
    QStringList buttonLabels() const
    {
        QStringList labels;
        for (const QPushButton *b : topDialog()->buttons())
            labels << b->text();
        return labels;
    }
    // Finds a button by its exact text and gives null when none matches. The tests click the
    // result at once, so the label must be one the open dialog shows.
    QPushButton *button(const QString &label) const
    {
        for (QPushButton *b : topDialog()->buttons()) {
            if (b->text() == label)
                return b;
        }
        return nullptr;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so no dialog or queued
    // snackbar carries over from one to the next.
    void init()
    {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        window->show();
        port = std::make_unique<WidgetDialogPort>(QStringLiteral("Kestrova"), window.get());
        MiscHelper::setDialogPort(port.get());
    }
    void cleanup()
    {
        // MiscHelper was handed a raw pointer, so it has to let go of the port before the port is
        // destroyed; the port in turn goes before its window.
        MiscHelper::setDialogPort(nullptr);
        port.reset();
        window.reset();
    }

    void formatDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 64.0 << "64";
        // 1.25 is exact in binary and therefore a true tie: rounding half to even would give 1.2,
        // so this row and its negative twin pin the rounding direction.
        QTest::newRow("half rounds away from zero") << 1.25 << "1.3";
        QTest::newRow("one decimal") << 0.5 << "0.5";
        QTest::newRow("two decimals down") << 3.14 << "3.1";
        QTest::newRow("negative half") << -1.25 << "-1.3";
        // Large values must stay in plain digits; a general number format could switch to an
        // exponent here.
        QTest::newRow("large whole") << 1e10 << "10000000000";
    }
    void formatDouble()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(MiscHelper::formatDouble(value), text);
    }

    void buttonRows_data()
    {
        QTest::addColumn<bool>("withConfirm");
        QTest::addColumn<QStringList>("labels");
        // The request built below has a cancel text and an Export action in both rows, yet without
        // onConfirm the row of buttons is empty.
        QTest::newRow("cancel text without onConfirm shows nothing") << false << QStringList();
        QTest::newRow("actions, cancel, confirm in order") << true << QStringList{"Export", "Cancel", "OK"};
    }
    void buttonRows()
    {
        QFETCH(bool, withConfirm);
        QFETCH(QStringList, labels);
        CustomDialogRequest request;
        request.textCancel = QStringLiteral("Cancel");
        request.customActions = {{QStringLiteral("Export"), [](const DialogClose &) {}}};
        if (withConfirm)
            request.onConfirm = [](const DialogClose &) {};
        // "OK" appears although the request sets no confirm text, so it is the default label.
        QCOMPARE(request.buttonLabels(), labels);
    }

    void titleRules()
    {
        CustomDialogRequest request;
        QCOMPARE(request.resolvedTitle(QStringLiteral("Kestrova")), QStringLiteral("Kestrova"));
        // A title that was never set falls back to the given name, while one set to a null string
        // counts as chosen and stays empty.
        request.title = QString();
        QCOMPARE(request.resolvedTitle(QStringLiteral("Kestrova")), QString());
    }

    // The ready-made forms, through the dialogs the application installs.
    void readyMadeFormsAnswer()
    {
        auto input = MiscHelper::showInputDialog(QStringLiteral("old"), QStringLiteral("Name"));
        QCOMPARE(topDialog()->titleText(), QStringLiteral("Name"));
        auto *field = topDialog()->findChild<QLineEdit *>();
        QVERIFY(field);
        QCOMPARE(field->text(), QStringLiteral("old"));
        field->clear();
        button(QStringLiteral("OK"))->click();
        // Confirming an emptied field answers with an empty string inside the optional; an
        // optional without a value would mean the form was cancelled.
        QCOMPARE(QCoro::waitFor(input), std::optional<QString>(QString()));

        auto cancelled = MiscHelper::showConfirmDialog(QStringLiteral("Sure?"));
        // No title was passed, so the dialog shows the name given to the port in init().
        QCOMPARE(topDialog()->titleText(), QStringLiteral("Kestrova"));
        QCOMPARE(buttonLabels(), QStringList({"Cancel", "OK"}));
        QTest::mouseClick(topDialog(), Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!cancelled.isReady()); // not closed by a tap outside
        button(QStringLiteral("Cancel"))->click();
        // Cancel yields an optional without a value rather than false, so callers must test for
        // presence as well.
        QCOMPARE(QCoro::waitFor(cancelled), std::optional<bool>());

        auto confirmed = MiscHelper::showConfirmDialog(QStringLiteral("Sure?"), QStringLiteral("Close"));
        QCOMPARE(topDialog()->titleText(), QStringLiteral("Close"));
        button(QStringLiteral("OK"))->click();
        QCOMPARE(QCoro::waitFor(confirmed), std::optional<bool>(true));

        auto info = MiscHelper::showInfoDialog(QStringLiteral("Done"));
        QCOMPARE(topDialog()->titleText(), QStringLiteral("Kestrova"));
        QCOMPARE(buttonLabels(), QStringList({"OK"}));
        QTest::mouseClick(topDialog(), Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!info.isReady());
        button(QStringLiteral("OK"))->click();
        QCoro::waitFor(info);
    }

    void confirmRunsOnConfirmWhichCloses()
    {
        CustomDialogRequest request;
        request.title = QString();
        // The confirm handler itself has to call close; the value passed there, 42, becomes the
        // task's result.
        request.onConfirm = [](const DialogClose &close) { close(QVariant(42)); };
        auto task = MiscHelper::showCustomDialog(request);
        QCOMPARE(topDialog()->titleText(), QString());
        QCOMPARE(buttonLabels(), QStringList({"OK"}));
        button(QStringLiteral("OK"))->click();
        QCOMPARE(QCoro::waitFor(task), DialogResult(QVariant(42)));
    }

    void progressAndNotices()
    {
        MiscHelper::showProgressDialog();
        // Kept in a variable because the dialog is examined again after closing, when topDialog()
        // need not return it.
        auto *progress = topDialog();
        QVERIFY(progress);
        QCOMPARE(progress->titleText(), QStringLiteral("Kestrova"));
        // With no buttons the user cannot dismiss it this way; closing is up to
        // closeProgressDialog().
        QVERIFY(progress->buttons().isEmpty());
        QStringList texts;
        for (const QLabel *label : progress->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY2(texts.contains(QStringLiteral("Please Wait...")), qPrintable(texts.join(QLatin1Char('|'))));
        MiscHelper::closeProgressDialog();
        QVERIFY(progress->isFinished());

        MiscHelper::showSnackbar(QStringLiteral("Saved"));
        MiscHelper::showSnackbar(QStringLiteral("Broken"), MiscHelperSnackbarTypes::error);
        SnackbarQueue *snackbars = port->snackbars();
        QCOMPARE(snackbars->current()->message(), QStringLiteral("Saved"));
        QCOMPARE(snackbars->current()->type(), MiscHelperSnackbarTypes::info);
        // pending() leaves out the snackbar on display: two were requested, "Saved" is current and
        // one waits.
        QCOMPARE(snackbars->pending(), 1);
        // Polls until the first snackbar has made way for the second, for at most 20 seconds.
        // There may be no current snackbar between the two, hence the null check on each poll.
        QTRY_COMPARE_WITH_TIMEOUT(snackbars->current() ? snackbars->current()->message() : QString(),
                                  QStringLiteral("Broken"), 20000);
        QCOMPARE(snackbars->current()->type(), MiscHelperSnackbarTypes::error);
    }

    void missingAssetFails()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, MiscHelper::getAssetString(QStringLiteral("no-such.md")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, MiscHelper::getAssetImage(QStringLiteral("no-such.png")));
    }

    void withoutPortDialogsAnswerNone()
    {
        // With no port installed the task still completes and gives the same answer as a cancelled
        // dialog, so callers need no separate case.
        MiscHelper::setDialogPort(nullptr);
        QCOMPARE(QCoro::waitFor(MiscHelper::showConfirmDialog(QStringLiteral("?"))), std::optional<bool>());
    }
};

KESTROVA_UI_TEST_MAIN(TestMiscHelper)
#include "tst_mischelper.moc"

#include "kestrovauitest.h"

#include "dialogs/bottomsheet.h"
#include "dialogs/customdialog.h"
#include "dialogs/snackbarqueue.h"
#include "dialogs/widgetdialogport.h"

#include <QLineEdit>
#include <QPushButton>

using namespace kestrova;

class TestDialogs : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> window;
    std::unique_ptr<WidgetDialogPort> port;

    CustomDialog *topDialog() const { return qobject_cast<CustomDialog *>(port->topOverlay()); }
    QPushButton *button(const QString &label) const
    {
        for (QPushButton *b : topDialog()->buttons()) {
            if (b->text() == label)
                return b;
        }
        return nullptr;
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
        port.reset();
        window.reset();
    }

    void buttonRules_data()
    {
        QTest::addColumn<bool>("withConfirm");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("cancel text without onConfirm: no button") << false << QStringList();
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
        auto task = port->showCustomDialog(request);
        QStringList shown;
        for (QPushButton *b : topDialog()->findChildren<QPushButton *>())
            shown << b->text();
        QCOMPARE(shown, labels);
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
        QCOMPARE(QCoro::waitFor(task), std::optional<bool>());
    }

    void inputDialogAnswersEmptyText()
    {
        auto task = port->showInputDialog(QStringLiteral("Intro"), QStringLiteral("Script Name"), QStringLiteral("help"));
        auto *field = topDialog()->findChild<QLineEdit *>();
        QCOMPARE(field->selectedText(), QStringLiteral("Intro"));
        field->clear();
        button(QStringLiteral("OK"))->click();
        QCOMPARE(QCoro::waitFor(task), std::optional<QString>(QString()));
    }

    void barrierDismissal()
    {
        auto input = port->showInputDialog(QString(), QStringLiteral("T"), QString());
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
        port->showSnackbar(QStringLiteral("Saved"), MiscHelperSnackbarTypes::info);
        port->showSnackbar(QStringLiteral("Broken"), MiscHelperSnackbarTypes::error);
        QCOMPARE(port->snackbars()->current()->message(), QStringLiteral("Saved"));
        QCOMPARE(port->snackbars()->current()->title(), QStringLiteral("Info"));
        QCOMPARE(port->snackbars()->pending(), 1);
        QCOMPARE(Snackbar::durationMs(MiscHelperSnackbarTypes::info), 3000);
        QCOMPARE(Snackbar::durationMs(MiscHelperSnackbarTypes::error), 5000);
    }
};

KESTROVA_UI_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"

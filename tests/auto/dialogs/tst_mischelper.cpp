#include "kestrovatest.h"

#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"

using namespace kestrova;

class TestMiscHelper : public QObject
{
    Q_OBJECT

private:
    ScriptedDialogPort port;

private Q_SLOTS:
    void init()
    {
        port = ScriptedDialogPort();
        MiscHelper::setDialogPort(&port);
    }
    void cleanup() { MiscHelper::setDialogPort(nullptr); }

    void formatDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 64.0 << "64";
        QTest::newRow("half rounds away from zero") << 1.25 << "1.3";
        QTest::newRow("one decimal") << 0.5 << "0.5";
        QTest::newRow("two decimals down") << 3.14 << "3.1";
        QTest::newRow("negative half") << -1.25 << "-1.3";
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
        QCOMPARE(request.buttonLabels(), labels);
    }

    void titleRules()
    {
        CustomDialogRequest request;
        QCOMPARE(request.resolvedTitle(QStringLiteral("Kestrova")), QStringLiteral("Kestrova"));
        request.title = QString();
        QCOMPARE(request.resolvedTitle(QStringLiteral("Kestrova")), QString());
    }

    void scriptedAnswers()
    {
        port.answers = {ScriptedDialogPort::answer(QString()), ScriptedDialogPort::dismiss(),
                        ScriptedDialogPort::pressConfirm()};
        QCOMPARE(QCoro::waitFor(MiscHelper::showInputDialog(QStringLiteral("old"), QStringLiteral("Name"))),
                 std::optional<QString>(QString()));
        QCOMPARE(QCoro::waitFor(MiscHelper::showConfirmDialog(QStringLiteral("Sure?"))), std::optional<bool>());
        QCOMPARE(QCoro::waitFor(MiscHelper::showConfirmDialog(QStringLiteral("Sure?"))), std::optional<bool>(true));
        QCOMPARE(port.shown.size(), 3);
        QCOMPARE(port.shown.at(1).buttons, QStringList({"Cancel", "OK"}));
    }

    void confirmRunsOnConfirmWhichCloses()
    {
        port.answers = {ScriptedDialogPort::pressConfirm()};
        CustomDialogRequest request;
        request.title = QString();
        request.onConfirm = [](const DialogClose &close) { close(QVariant(42)); };
        const DialogResult result = QCoro::waitFor(MiscHelper::showCustomDialog(request));
        QCOMPARE(result, DialogResult(QVariant(42)));
        QCOMPARE(port.shown.first().title, std::optional<QString>(QString()));
    }

    void progressAndNotices()
    {
        MiscHelper::showProgressDialog();
        QVERIFY(port.progressVisible);
        QCOMPARE(port.shown.last().text, QStringLiteral("Please Wait..."));
        MiscHelper::closeProgressDialog();
        QVERIFY(!port.progressVisible);
        MiscHelper::showSnackbar(QStringLiteral("Saved"));
        MiscHelper::showSnackbar(QStringLiteral("Broken"), MiscHelperSnackbarTypes::error);
        QCOMPARE(port.snackbars.size(), 2);
        QCOMPARE(port.snackbars.at(1).type, MiscHelperSnackbarTypes::error);
    }

    void missingAssetFails()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, MiscHelper::getAssetString(QStringLiteral("no-such.md")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, MiscHelper::getAssetImage(QStringLiteral("no-such.png")));
    }

    void withoutPortDialogsAnswerNone()
    {
        MiscHelper::setDialogPort(nullptr);
        QCOMPARE(QCoro::waitFor(MiscHelper::showConfirmDialog(QStringLiteral("?"))), std::optional<bool>());
    }
};

KESTROVA_CORE_TEST_MAIN(TestMiscHelper)
#include "tst_mischelper.moc"

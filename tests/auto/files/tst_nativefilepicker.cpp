/*
 * Drives the desktop picker through a real QFileDialog. A test starts the picker task without
 * waiting for it, finds the dialog with openDialog, checks its settings and then accepts or
 * rejects it. The answer arrives through a continuation, for which the test keeps the event loop
 * running.
 */
#include "kestrovauitest.h"

#include "files/nativefilepicker.h"

#include <QFileDialog>
#include <QTemporaryDir>

using namespace kestrova;

namespace {

// Polls the visible top-level widgets while events run, for up to five seconds. Null means that no
// dialog appeared, so callers check before use.
QFileDialog *openDialog()
{
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
                return dialog;
        QTest::qWait(10);
    }
    return nullptr;
}

// QFileDialog makes accept() protected; QDialog's is public and virtual.
void acceptDialog(QFileDialog *dialog)
{
    static_cast<QDialog *>(dialog)->accept();
}

} // namespace

class TestNativeFilePicker : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
    void nameFilterListsTheAllowedExtensions()
    {
        QCOMPARE(NativeFilePicker::nameFilter({"kvud", "rtf"}), QStringLiteral("KVUD, RTF (*.kvud *.rtf)"));
    }

    void openDialogAnswersThePickedFile()
    {
        const QString path = dir.filePath("talk.kvud");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QWidget window;
        NativeFilePicker picker(&window);
        std::optional<QStringList> picked;
        auto task = picker.pickFiles("Open Kestrova Document", {"kvud", "rtf"});
        // Waiting on the task here would block for good, since the test itself has to answer the
        // dialog.
        task.then([&picked](QStringList files) { picked = files; });
        QFileDialog *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Open Kestrova Document"));
        QCOMPARE(dialog->nameFilters(), QStringList{"KVUD, RTF (*.kvud *.rtf)"});
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        dialog->setDirectory(dir.path());
        dialog->selectFile(path);
        acceptDialog(dialog);
        QTRY_VERIFY(picked.has_value());
        QCOMPARE(*picked, QStringList{path});
    }

    void saveDialogProposesTheName_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }

    void saveDialogProposesTheName()
    {
        QFETCH(bool, accept);
        NativeFilePicker picker;
        // The outer optional tells whether the picker has answered, the inner one what it chose; a
        // cancel is thus an answer holding nullopt.
        std::optional<std::optional<QString>> chosen;
        auto task = picker.pickSaveFile("Export As RTF", {"rtf"}, "MyDocument.rtf");
        task.then([&chosen](std::optional<QString> location) { chosen = location; });
        QFileDialog *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // FileHelper::saveFilePicker asks about replacing a file itself, so a question from the
        // dialog would be a second one.
        QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QVERIFY(dialog->selectedFiles().value(0).endsWith("/MyDocument.rtf"));
        if (accept) {
            dialog->setDirectory(dir.path());
            // The name comes back without an extension; completing it is left to saveFilePicker.
            dialog->selectFile("speech");
            acceptDialog(dialog);
        } else {
            dialog->reject();
        }
        QTRY_VERIFY(chosen.has_value());
        QCOMPARE(*chosen, accept ? std::optional<QString>(dir.filePath("speech")) : std::nullopt);
    }
};

KESTROVA_UI_TEST_MAIN(TestNativeFilePicker)
#include "tst_nativefilepicker.moc"

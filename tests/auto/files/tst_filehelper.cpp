/*
 * Runs the file helpers, the received-document cache and the log export against scripted picker
 * and dialog ports, with real files in a temporary directory. The fixture installs fresh ports and
 * a fresh cache location before a test body starts, and takes them out afterwards. A test first
 * loads the ports with picked locations and dialog answers, then runs the coroutine to its end
 * with QCoro::waitFor. It then compares the result, the requests the picker port recorded, the
 * snackbars and the files on disk. The answers have to be scripted before the call that uses them,
 * since nothing can be entered while it runs.
 */
#include "kestrovatest.h"

#include "files/filehelper.h"
#include "files/logexporter.h"
#include "files/remotedocumentcache.h"
#include "files/scriptedfilepickerport.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"

#include <QDirIterator>
#include <QTemporaryDir>

using namespace kestrova;

namespace {

// Directory URI of the Downloads folder in Android's storage framework. Tests name a document in
// it by appending %2F, the encoded slash, and the file name.
const QString safDirectory = FileHelper::defaultAndroidLocation;

// Turns the exception of a refused payload into its message, so that a test can compare the text.
// An empty result means that the write went through.
QCoro::Task<QString> writeFromPayloadError(Json payload, bool writeToCache)
{
    try {
        co_await FileHelper::writeFileFromPayload(std::move(payload), writeToCache);
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what());
    }
    co_return QString();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // The marker differs from an empty file, so a comparison that fails shows whether the file was
    // absent or merely empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // By default QVERIFY returns only from this helper: the failure is recorded, but the calling
    // test runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The files under `root`, relative to it, sorted; and the folders, with a trailing slash.
QStringList entriesUnder(const QString &root)
{
    QStringList entries;
    // Hidden entries are listed too, so a stray dot file in the cache would also break a
    // comparison.
    for (QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo info = it.nextFileInfo();
        entries.append(QDir(root).relativeFilePath(info.filePath()) + (info.isDir() ? "/" : ""));
    }
    // QDirIterator promises no order, and the tests compare with fixed lists. Plain string order
    // puts "1/" before "1/f1", and digits before letters.
    entries.sort();
    return entries;
}

} // namespace

// Qt Test calls init and cleanup around each data row as well, so rows of one test share neither
// ports nor files.
class TestFileHelper : public QObject
{
    Q_OBJECT

    ScriptedFilePickerPort *files = nullptr;
    // Both ports are owned by the fixture through raw pointers: init creates them, cleanup deletes
    // them, and the helpers only borrow them.
    ScriptedDialogPort *dialogs = nullptr;
    // Assigning a new directory in init destroys the previous one, which removes its folder and
    // whatever the last test left there.
    std::unique_ptr<QTemporaryDir> dir;

    // Folds type and text into one string per snackbar, in the order shown, so a single comparison
    // checks number, order, type and wording. A type other than error reads as "info: ".
    QStringList snackbarTexts() const
    {
        QStringList texts;
        for (const auto &snackbar : dialogs->snackbars)
            texts.append((snackbar.type == MiscHelperSnackbarTypes::error ? "error: " : "info: ") + snackbar.message);
        return texts;
    }

    // Runs the save picker with fixed texts, leaving only the extension, the redirect and the
    // scripted answers to vary. The base name and the extension form the proposal, such as
    // MyDocument.txt for "txt".
    std::optional<QString> saveAs(const QString &extension, std::optional<QString> redirect = std::nullopt)
    {
        return QCoro::waitFor(FileHelper::saveFilePicker(extension, "MyDocument", {extension}, "Export", redirect,
                                                         "Choose a location", "Saved on: {}", "File name"));
    }

private Q_SLOTS:
    // The expected messages are the English ones, so the locale is fixed once before the first
    // test.
    void initTestCase() { AppTranslations::setCurrentLocale("en", "US"); }

    void init()
    {
        files = new ScriptedFilePickerPort;
        dialogs = new ScriptedDialogPort;
        FileHelper::setPickerPort(files);
        MiscHelper::setDialogPort(dialogs);
        dir = std::make_unique<QTemporaryDir>();
        // The cache lies inside the temporary directory, so documents cached by one test cannot
        // change the names or totals seen by the next.
        FileHelper::setCacheLocation(dir->path(), "Kestrova");
    }

    void cleanup()
    {
        // The ports are unset before they are deleted; otherwise the helpers would hold pointers
        // to destroyed objects until the next init.
        FileHelper::setPickerPort(nullptr);
        MiscHelper::setDialogPort(nullptr);
        delete files;
        delete dialogs;
    }

    void storageFrameworkLocations()
    {
        // Inside the tree a name is joined with %2F, not with a plain slash, because it is part of
        // the encoded document id.
        const QString file = safDirectory + "%2Fa.kvud";
        QCOMPARE(FileHelper::getFullPathOrUri(safDirectory, "a.kvud"), file);
        // Only the part from the last colon on is encoded again.
        QCOMPARE(FileHelper::getFilePathAndName(file),
                 std::make_pair(QStringLiteral("content://com.android.externalstorage.documents/tree/primary:Downloads/"
                                               "document/primary%3ADownloads"),
                                QStringLiteral("a.kvud")));
        // The friendly form drops the scheme, the authority and the volume name, and shows the
        // encoded slash as a plain one.
        QCOMPARE(FileHelper::getFriendlyFullPathOrUri(safDirectory + "%2Fnotes.txt"), QStringLiteral("Downloads/notes.txt"));
        QVERIFY(FileHelper::isSafPath(file));
        // The check ignores case and also takes other Android providers. A content scheme alone is
        // not enough, as the next line shows.
        QVERIFY(FileHelper::isSafPath("CONTENT://COM.ANDROID.providers.downloads.documents/document/1"));
        QVERIFY(!FileHelper::isSafPath("content://org.example/doc"));
    }

    // The same helpers take ordinary paths: a plain slash joins and splits them, and the friendly
    // form is the path itself.
    void pathLocations()
    {
        QCOMPARE(FileHelper::getFullPathOrUri("/home/me/docs", "a.kvud"), QStringLiteral("/home/me/docs/a.kvud"));
        QCOMPARE(FileHelper::getFilePathAndName("/home/me/docs/a.kvud"),
                 std::make_pair(QStringLiteral("/home/me/docs"), QStringLiteral("a.kvud")));
        QCOMPARE(FileHelper::getFriendlyFullPathOrUri("/home/me/docs/a.kvud"), QStringLiteral("/home/me/docs/a.kvud"));
        QVERIFY(!FileHelper::isSafPath("/home/me/docs/a.kvud"));
    }

    void knownMimeTypesInOrder()
    {
        QStringList extensions;
        for (const auto &[extension, type] : FileHelper::knownMimeTypes())
            extensions.append(extension);
        // Compared as an ordered list, so an entry that is added, dropped or moved fails here.
        QCOMPARE(extensions, (QStringList{"json", "docx", "rtf", "txt", "kvud", "log", "default"}));
    }

    void openFilePicker_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<bool>("create");
        // Whether the picked path comes back to the caller; if not, the snackbar column holds the
        // reason shown.
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("snackbar");
        QTest::newRow("accepted") << "notes.txt" << true << true << "";
        // The file exists, so only the upper-case TXT, which does not match the allowed txt, leads
        // to the refusal.
        QTest::newRow("extension compared exactly") << "notes.TXT" << true << false
                                                    << "error: The file: notes.TXT is invalid, please use these "
                                                       "supported file extensions: kvud, rtf, txt, docx";
        // The extension rtf is allowed, so this row is refused for the absent file alone.
        QTest::newRow("missing file") << "gone.rtf" << false << false << "error: The file: gone.rtf does not exist";
    }

    void openFilePicker()
    {
        QFETCH(QString, picked);
        QFETCH(bool, create);
        QFETCH(bool, answered);
        QFETCH(QString, snackbar);
        const QString path = dir->filePath(picked);
        if (create)
            writeFile(path, "x");
        files->pickedFiles = {{path}};
        const QStringList allowed{"kvud", "rtf", "txt", "docx"};
        const auto chosen = QCoro::waitFor(FileHelper::openFilePicker(allowed, "Open"));
        QCOMPARE(chosen, answered ? std::optional<QString>(path) : std::nullopt);
        QCOMPARE(snackbarTexts(), snackbar.isEmpty() ? QStringList() : QStringList{snackbar});
        // A refused choice ends the call; the picker is not opened a second time.
        QCOMPARE(files->requests.size(), 1);
        QCOMPARE(files->requests[0].title, QStringLiteral("Open"));
        QCOMPARE(files->requests[0].allowedExtensions, allowed);
    }

    void openFilePickerCancelled()
    {
        // No picked file is scripted, which the port reports as a cancelled dialog. Cancelling
        // stays silent, unlike a refused choice.
        QCOMPARE(QCoro::waitFor(FileHelper::openFilePicker({"txt"}, "Open")), std::nullopt);
        QVERIFY(dialogs->snackbars.isEmpty());
    }

    void androidOpenFiltersByOneMimeType_data()
    {
        QTest::addColumn<QStringList>("allowed");
        QTest::addColumn<QString>("mimeType");
        QTest::newRow("one known") << QStringList{"rtf"} << "application/rtf";
        QTest::newRow("one known among unknown") << QStringList{"xyz", "log"} << "application/log";
        QTest::newRow("several known") << QStringList{"kvud", "rtf", "txt", "docx"} << "*/*";
    }

    void androidOpenFiltersByOneMimeType()
    {
        QFETCH(QStringList, allowed);
        QFETCH(QString, mimeType);
        files->scriptedPlatform = FilePickerPort::Platform::android;
        // The extension bin is in none of the allowed lists, yet the URI is returned without a
        // snackbar: on Android the choice is not checked against them.
        const QString uri = safDirectory + "%2Fx.bin";
        files->pickedLocations = {uri};
        QCOMPARE(QCoro::waitFor(FileHelper::openFilePicker(allowed, "Open")), uri);
        // For this kind of request the port's shared fields hold other things: title is the
        // directory URI and proposedName the MIME type.
        QCOMPARE(files->requests[0].title, safDirectory);
        QCOMPARE(files->requests[0].proposedName, mimeType);
        QVERIFY(dialogs->snackbars.isEmpty());
    }

    void desktopSaveCompletesTheName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("no extension") << "notes" << "notes.txt";
        QTest::newRow("extension kept") << "notes.txt" << "notes.txt";
        // TXT does not count as txt, so the extension is appended once more.
        QTest::newRow("case-sensitive") << "notes.TXT" << "notes.TXT.txt";
    }

    void desktopSaveCompletesTheName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        files->pickedLocations = {dir->filePath(typed)};
        QCOMPARE(saveAs("txt"), dir->filePath(name));
        QCOMPARE(files->requests[0].proposedName, QStringLiteral("MyDocument.txt"));
        QCOMPARE(files->requests[0].allowedExtensions, QStringList{"txt"});
        // The completed name does not exist on disk yet, so there is no question about replacing
        // it.
        QVERIFY(dialogs->shown.isEmpty());
    }

    void desktopSaveAsksBeforeReplacing_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("replace") << true;
        QTest::newRow("keep") << false;
    }

    void desktopSaveAsksBeforeReplacing()
    {
        QFETCH(bool, confirm);
        const QString path = dir->filePath("notes.txt");
        // An existing file at the chosen path is what brings up the question.
        writeFile(path, "old");
        files->pickedLocations = {path};
        dialogs->answers = {confirm ? ScriptedDialogPort::pressConfirm() : ScriptedDialogPort::dismiss()};
        // Declining gives the same empty answer as cancelling the picker, so the caller has
        // nothing to write to.
        QCOMPARE(saveAs("txt"), confirm ? std::optional<QString>(path) : std::nullopt);
        QCOMPARE(dialogs->shown.size(), 1);
        QCOMPARE(dialogs->shown[0].kind, QStringLiteral("confirm"));
        QCOMPARE(dialogs->shown[0].text, "The file: " + path + " is already exist, replace the file?");
    }

    void androidSaveRedirect_data()
    {
        QTest::addColumn<QString>("redirect");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("persisted");
        QTest::addColumn<bool>("answeredAtOnce");
        // An ordinary path needs no document grant, so the redirect is taken although both access
        // columns are false.
        QTest::newRow("ordinary path") << "/sdcard/Download/a.kvud" << false << false << true;
        QTest::newRow("writable document") << safDirectory + "%2Fa.kvud" << true << false << true;
        QTest::newRow("persisted grant") << safDirectory + "%2Fa.kvud" << false << true << true;
        QTest::newRow("no access") << safDirectory + "%2Fa.kvud" << false << false << false;
    }

    void androidSaveRedirect()
    {
        QFETCH(QString, redirect);
        QFETCH(bool, writable);
        QFETCH(bool, persisted);
        QFETCH(bool, answeredAtOnce);
        files->scriptedPlatform = FilePickerPort::Platform::android;
        if (writable) {
            files->documents.insert(files->key(redirect), "x");
            files->writableDocuments.insert(files->key(redirect));
        }
        // The grant is stored for the directory while the redirect names a document in it, so the
        // lookup has to get from the document to its directory.
        if (persisted)
            files->persistedDirectories.insert(files->key(safDirectory));
        const QString granted = safDirectory + "%2Fsub";
        // Scripted in all rows, also where no request is expected: a needless one would then
        // succeed and show up as a different location.
        files->pickedLocations = {granted};
        dialogs->answers = {ScriptedDialogPort::answer(QStringLiteral("speech"))};
        const auto location = saveAs("kvud", redirect);
        if (answeredAtOnce) {
            QCOMPARE(location, redirect);
            QVERIFY(files->requests.isEmpty());
            QVERIFY(dialogs->shown.isEmpty());
        } else {
            // The typed name is joined to the newly granted directory and completed with the
            // extension: speech becomes %2Fspeech.kvud after %2Fsub.
            QCOMPARE(location, granted + "%2Fspeech.kvud");
            QCOMPARE(files->requests[0].kind, QStringLiteral("requestDirectoryAccess"));
            QCOMPARE(dialogs->shown[0].kind, QStringLiteral("input"));
            // The recorded text of the input dialog is the proposed file name, extension included.
            QCOMPARE(dialogs->shown[0].text, QStringLiteral("MyDocument.kvud"));
        }
    }

    void androidSaveEmptyNameCancels()
    {
        files->scriptedPlatform = FilePickerPort::Platform::android;
        files->pickedLocations = {safDirectory};
        // The directory is granted and the dialog is answered, but with an empty name, which gives
        // up the save like a cancel.
        dialogs->answers = {ScriptedDialogPort::answer(QString())};
        QCOMPARE(saveAs("txt"), std::nullopt);
    }

    void iosSave()
    {
        files->scriptedPlatform = FilePickerPort::Platform::ios;
        // One location for each of the two saves below. The root directory is refused, the
        // temporary one accepted.
        files->pickedLocations = {QStringLiteral("/"), dir->path()};
        QCOMPARE(saveAs("txt"), std::nullopt);
        QCOMPARE(snackbarTexts(), QStringList{"error: The chosen File Location is invalid"});
        // Only the second save gets a name scripted; the first has already ended at its refused
        // location.
        dialogs->answers = {ScriptedDialogPort::answer(QStringLiteral("talk"))};
        QCOMPARE(saveAs("txt"), dir->filePath("talk.txt"));
        QCOMPARE(files->requests[1].title, QStringLiteral("Choose a location"));
        // Two saves, but one clearing: it does not happen once per call.
        QCOMPARE(files->temporaryFilesCleared, 1);
    }

    void saveFileToPath()
    {
        const QString path = dir->filePath("out.txt");
        bool postSaveRan = false;
        QCoro::waitFor(FileHelper::saveFile(path, QStringLiteral("Grüße\n"), std::nullopt, std::nullopt,
                                            [&postSaveRan] { postSaveRan = true; }));
        // Text goes out as UTF-8 without a byte order mark, and its line feed stays as it is.
        QCOMPARE(readAll(path), QStringLiteral("Grüße\n").toUtf8());
        QVERIFY(postSaveRan);
        QCOMPARE(snackbarTexts(), QStringList{"info: File: out.txt is successfully saved"});
    }

    void saveFileFailure()
    {
        bool postSaveRan = false;
        // The parent folder does not exist, so the file cannot be opened. The failure ends in a
        // snackbar, not in an exception, and the callback is skipped.
        QCoro::waitFor(FileHelper::saveFile(dir->filePath("missing/out.txt"), std::nullopt, QByteArray("x"),
                                            std::nullopt, [&postSaveRan] { postSaveRan = true; }));
        QVERIFY(!postSaveRan);
        QCOMPARE(snackbarTexts(), QStringList{"error: Error while saving the file"});
    }

    void saveFilePermissionDenied()
    {
        files->storagePermission = false;
        const QString path = dir->filePath("out.txt");
        QCoro::waitFor(FileHelper::saveFile(path, QStringLiteral("x"), std::nullopt));
        // The permission is asked before the file is opened, so a denial leaves not even an empty
        // file behind.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(snackbarTexts(), QStringList{"error: Permission Denied in accessing storage: " + path});
    }

    void saveFileToStorageFramework_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("overrideExtension");
        QTest::addColumn<bool>("saved");
        // Here case does not matter: KVUD finds the type of kvud, whereas the desktop pickers
        // compare extensions exactly.
        QTest::newRow("known extension") << "a.KVUD" << "" << true;
        // The override replaces the unknown bin when the type is looked up, and is written with
        // its dot. The document keeps the name a.bin.
        QTest::newRow("override extension") << "a.bin" << ".txt" << true;
        QTest::newRow("unknown extension") << "a.bin" << "" << false;
    }

    void saveFileToStorageFramework()
    {
        QFETCH(QString, name);
        QFETCH(QString, overrideExtension);
        QFETCH(bool, saved);
        files->scriptedPlatform = FilePickerPort::Platform::android;
        const QString uri = FileHelper::getFullPathOrUri(safDirectory, name);
        QCoro::waitFor(FileHelper::saveFile(uri, std::nullopt, QByteArray("data"),
                                            overrideExtension.isEmpty() ? std::nullopt
                                                                        : std::optional<QString>(overrideExtension)));
        // For a document that was not written, value() gives an empty array, which is what the
        // refused row expects.
        QCOMPARE(files->documents.value(files->key(uri)), saved ? QByteArray("data") : QByteArray());
        QCOMPARE(snackbarTexts(), QStringList{saved ? "info: File: " + name + " is successfully saved"
                                                    : QStringLiteral("error: Error while saving the file")});
    }

    void storageFrameworkWriteFailure()
    {
        files->scriptedPlatform = FilePickerPort::Platform::android;
        files->failWrites = true;
        // The extension txt is known, so the failure comes from the write itself and is reported
        // with the same snackbar as an unknown type.
        QCoro::waitFor(FileHelper::saveFile(safDirectory + "%2Fa.txt", QStringLiteral("x"), std::nullopt));
        QCOMPARE(snackbarTexts(), QStringList{"error: Error while saving the file"});
    }

    void payloadRoundTrip()
    {
        const QString source = dir->filePath("talk.kvud");
        writeFile(source, "{\"scripts\":[]}");
        const Json payload = FileHelper::readFileToPayload(source);
        // Compared as text, so the key order and the compact form count too. The 14 bytes of the
        // file become 20 base64 characters, the last one padding.
        QCOMPARE(QString::fromStdString(dumpJson(payload)),
                 "{\"path\":\"" + source + "\",\"name\":\"talk.kvud\",\"bytes\":\"eyJzY3JpcHRzIjpbXX0=\"}");
        const QString cached = QCoro::waitFor(FileHelper::writeFileFromPayload(payload, true));
        QCOMPARE(cached, FileHelper::getCacheRemoteDirectory() + "/talk.kvud");
        QCOMPARE(readAll(cached), QByteArray("{\"scripts\":[]}"));
    }

    void payloadNameIsOnlyAFileName_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("fileName");
        // Only the part after the last slash is kept, so the name cannot lead out of the cache
        // directory.
        QTest::newRow("directories in name dropped")
            << R"({"path":"/x/a.kvud","name":"../../escape/b.kvud","bytes":"eA=="})" << "b.kvud";
        // The doubled backslashes are JSON escapes for single ones, which count as separators on
        // all platforms the test runs on.
        QTest::newRow("windows directories dropped")
            << R"({"path":"C:\\x\\a.kvud","name":"..\\..\\c.kvud","bytes":"eA=="})" << "c.kvud";
        QTest::newRow("name from the path") << R"({"path":"/home/me/d.kvud","bytes":"eA=="})" << "d.kvud";
        // Without a name the path is decoded first; its %2F then separates e.kvud from the folder.
        QTest::newRow("name from a storage-framework path")
            << R"({"path":"content://com.android.externalstorage.documents/tree/primary%3AA/document/primary%3AA%2Fe.kvud","bytes":"eA=="})"
            << "e.kvud";
    }

    void payloadNameIsOnlyAFileName()
    {
        QFETCH(QString, payload);
        QFETCH(QString, fileName);
        const QString cached = QCoro::waitFor(FileHelper::writeFileFromPayload(parseJson(payload), true));
        QCOMPARE(cached, QDir(FileHelper::getCacheRemoteDirectory()).filePath(fileName));
        QCOMPARE(readAll(cached), QByteArray("x"));
        // Exactly one file may lie in the cache, so nothing was written there under a second name.
        QCOMPARE(QDir(FileHelper::getCacheRemoteDirectory()).entryList(QDir::Files), QStringList{fileName});
    }

    void payloadRefused_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("message");
        // Two dots contain no separator that could be cut off, and they name a directory, so the
        // payload is refused instead of reduced.
        QTest::newRow("dot-dot name") << R"({"path":"/x/a.kvud","name":"..","bytes":"eA=="})"
                                      << "Unsupported file name in payload: \"..\"";
        QTest::newRow("no bytes") << R"({"path":"/x/a.kvud","name":"a.kvud"})"
                                  << "Unexpected file payload without \"bytes\"";
        // The percent sign is not in the base64 alphabet. The missing name is no obstacle, as it
        // is taken from the path.
        QTest::newRow("bad base64") << R"({"path":"/x/a.kvud","bytes":"%%%"})"
                                    << "Unexpected file payload: \"bytes\" is not valid base64";
    }

    void payloadRefused()
    {
        QFETCH(QString, payload);
        QFETCH(QString, message);
        QCOMPARE(QCoro::waitFor(writeFromPayloadError(parseJson(payload), true)), message);
    }

    void payloadWrittenBackToItsPath()
    {
        const QString target = dir->filePath("back.kvud");
        const Json payload = {{"path", target.toStdString()}, {"name", "back.kvud"}, {"bytes", "eA=="}};
        // Without the second argument the document goes to the path in the payload instead of the
        // cache.
        QCOMPARE(QCoro::waitFor(FileHelper::writeFileFromPayload(payload)), target);
        QCOMPARE(readAll(target), QByteArray("x"));
    }

    void cacheDirectoryNamedAfterTheEdition()
    {
        FileHelper::setCacheLocation(dir->path(), "Kestrova Remote");
        const QString cache = FileHelper::getCacheRemoteDirectory();
        // The edition name is lowered and loses its space: "Kestrova Remote" becomes
        // kestrovaremote between the dot and the suffix.
        QCOMPARE(cache, dir->filePath(".kestrovaremote_cache_remote"));
        // Asking for the location also creates the folder, so callers can write into it directly.
        QVERIFY(QFileInfo(cache).isDir());
    }

    // Received documents stay within a total, oldest dropped first; the one stored and the newest
    // before it stay whatever their size. Files are sparse: only their length counts.
    void receivedDocumentsBoundedInTotal_data()
    {
        constexpr qint64 mib = 1024 * 1024;
        QTest::addColumn<QList<qint64>>("sizes"); // of f0, 1/f1, f2, 3/f3, ..., oldest first
        QTest::addColumn<QStringList>("left");
        QTest::newRow("all fit") << QList<qint64>{mib, mib, mib} << QStringList{"1/", "1/f1", "f0", "f2", "new.kvud"};
        // Of the 100 MiB, f0 and 1/f1 go, and the emptied folder 1 with them; the newer 50 MiB
        // stay beside the new document.
        QTest::newRow("oldest go first") << QList<qint64>{20 * mib, 30 * mib, 20 * mib, 30 * mib}
                                         << QStringList{"3/", "3/f3", "f2", "new.kvud"};
        // The file f1 alone is twice the limit but is the newest before the stored one, so it
        // stays and only f0 goes.
        QTest::newRow("newest stays however large") << QList<qint64>{mib, 2 * RemoteDocumentCache::maxTotalBytes}
                                                    << QStringList{"1/", "1/f1", "new.kvud"};
        // The new document decodes to the two bytes {}, so the sum is mib + (limit - mib - 2) + 2,
        // exactly the limit. Nothing is dropped: the limit itself is still allowed.
        QTest::newRow("just at the total") << QList<qint64>{mib, RemoteDocumentCache::maxTotalBytes - mib - 2}
                                           << QStringList{"1/", "1/f1", "f0", "new.kvud"};
    }
    void receivedDocumentsBoundedInTotal()
    {
        QFETCH(QList<qint64>, sizes);
        QFETCH(QStringList, left);
        const QDir cache(FileHelper::getCacheRemoteDirectory());
        const QDateTime start = QDateTime::currentDateTime().addSecs(-100);
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            // Odd numbers go into a folder of their own, such as 1/f1, the layout the cache uses
            // when a name is already taken.
            const QString name = (i % 2 ? QString::number(i) + "/" : QString()) + "f" + QString::number(i);
            QVERIFY(cache.mkpath(QFileInfo(cache.filePath(name)).path()));
            QFile file(cache.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(sizes[i]));
            // Times one second apart and well in the past make the age order certain, however fast
            // the loop runs. setFileTime needs the file to be open.
            QVERIFY(file.setFileTime(start.addSecs(i), QFileDevice::FileModificationTime));
        }
        const Json payload{{"path", "/u/new.kvud"}, {"name", "new.kvud"}, {"bytes", "e30="}};
        QCOMPARE(QCoro::waitFor(FileHelper::writeFileFromPayload(payload, true)), cache.filePath("new.kvud"));
        QCOMPARE(entriesUnder(cache.path()), left);
    }

    // A received document that could not be opened goes, with the folder made for it; nothing
    // outside the cache does.
    void discardRemovesOnlyFromTheCache()
    {
        const Json payload{{"path", "/u/talk.kvud"}, {"name", "talk.kvud"}, {"bytes", "e30="}};
        const QString first = QCoro::waitFor(FileHelper::writeFileFromPayload(payload, true));
        // The name is already taken, so the second copy goes into the numbered folder 1 and the
        // first is not overwritten.
        const QString second = QCoro::waitFor(FileHelper::writeFileFromPayload(payload, true));
        const QString cache = FileHelper::getCacheRemoteDirectory();
        QCOMPARE(second, cache + "/1/talk.kvud");
        const QString outside = dir->filePath("outside.kvud");
        writeFile(outside, "x");
        RemoteDocumentCache::discard(second);
        RemoteDocumentCache::discard(outside);
        // This path starts with the cache directory as text but leads out of it to the same
        // outside file, so comparing prefixes alone would not do.
        RemoteDocumentCache::discard(cache + "/../outside.kvud");
        QCOMPARE(entriesUnder(cache), QStringList{"talk.kvud"});
        QVERIFY(QFileInfo::exists(outside));
        RemoteDocumentCache::discard(first);
        QCOMPARE(entriesUnder(cache), QStringList());
    }

    void exportLog_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }

    void exportLog()
    {
        QFETCH(bool, chosen);
        const QString log = dir->filePath(".kestrova.log");
        writeFile(log, "[D] 2026-01-01T10:00:00.000 - started\n");
        // Without a location the port answers as cancelled. The chosen name has no extension and
        // comes out as support.log.
        if (chosen)
            files->pickedLocations = {dir->filePath("support")};
        QCoro::waitFor(LogExporter::exportLog(log, "Kestrova"));
        QCOMPARE(files->requests[0].kind, QStringLiteral("pickSaveFile"));
        QCOMPARE(files->requests[0].title, QStringLiteral("Save Log File name"));
        QCOMPARE(files->requests[0].allowedExtensions, QStringList{"log"});
        QCOMPARE(files->requests[0].proposedName, QStringLiteral("Kestrova.log"));
        QCOMPARE(QFile::exists(dir->filePath("support.log")), chosen);
        if (chosen) {
            // The export is a copy; the log itself stays where it was.
            QCOMPARE(readAll(dir->filePath("support.log")), readAll(log));
            QCOMPARE(snackbarTexts(), QStringList{"info: File: support.log is successfully saved"});
        } else {
            QVERIFY(dialogs->snackbars.isEmpty());
        }
    }

    void openFileText()
    {
        const QString path = dir->filePath("a.txt");
        // A byte order mark followed by "Grüße" in UTF-8. The literal is split before the e, which
        // would otherwise be read as another digit of the hex escape.
        writeFile(path, "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e");
        QCOMPARE(FileHelper::openFile(path).first, QStringLiteral("Grüße"));
        // The raw form keeps the mark that the text form drops: 3 bytes of mark, 2 for Gr, 2 each
        // for ü and ß, and 1 for e make 10.
        QCOMPARE(FileHelper::openFile(path, true).second->size(), 10);
        // E9 opens a three-byte sequence that never follows, and FF does not occur in UTF-8 at
        // all. Such text is refused, not filled with replacement characters.
        for (const QByteArray &invalid : {QByteArray("caf\xE9"), QByteArray("a\xFF b")}) {
            writeFile(path, invalid);
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, FileHelper::openFile(path));
        }
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, FileHelper::openFile(dir->filePath("none.txt")));
    }
};

KESTROVA_CORE_TEST_MAIN(TestFileHelper)
#include "tst_filehelper.moc"

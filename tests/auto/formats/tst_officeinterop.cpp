/*
 * Runs text, formatting and bookmarks through an installed LibreOffice and through our DOCX and
 * RTF helpers, in both directions. Each test writes its input into a shared temporary directory,
 * lets convert() run soffice headless, and reads the result from the "out" directory beneath it.
 * LibreOffice names a result after the base name of its input, so two inputs converted to the same
 * format need different base names. initTestCase() has to find soffice first; a skip there skips
 * the tests too.
 */
#include "kestrovatest.h"

#include "formats/docxhelper.h"
#include "formats/plaintexthelper.h"
#include "formats/rtfhelper.h"
#include "formatstestutil.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kestrova;

namespace {

// Accents, non-Latin scripts, right-to-left text, tabs, empty lines and a character above U+FFFF.
const QStringList sampleLines{
    "Café crème, naïve façade", "", "Ελληνικά κείμενο", "Русский текст", "日本語のテキスト", "مرحبا بالعالم",
    "\tindented\tand tabbed", "", "", "Braces {} and \\backslash", "Last line \U0001F600"};

// Gives an empty array both for an empty file and for one that cannot be opened, so a result
// soffice never wrote shows up as a failed comparison in the caller.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Comparing the written size catches a short write. The QFile is closed when it goes out of scope,
// so the content is flushed before soffice opens the file.
bool writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

// Our import reads what LibreOffice writes, and LibreOffice reads what our export writes.
class TestOfficeInterop : public QObject
{
    Q_OBJECT

    QString soffice;
    // Holds the inputs, "home", "profile" and "out" for every test of the class, and is deleted
    // with the test object. File names therefore must not clash between tests.
    QTemporaryDir dir;

    // Each run gets its own profile, so parallel runs never share LibreOffice's user installation.
    bool convert(const QString &format, const QStringList &files)
    {
        // The format is handed to --convert-to unchanged, so it can be a bare extension or carry a
        // filter name and its options, as in "txt:Text (encoded):UTF8".
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Keeps what soffice writes below the home directory inside the temporary directory.
        environment.insert("HOME", dir.filePath("home"));
        process.setProcessEnvironment(environment);
        // Error output joins standard output, so the readAll() in the warning below reports both.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // UserInstallation takes a URL, not a path, hence fromLocalFile(). The "profile" and "out"
        // directories are not created here; soffice makes them itself.
        process.start(soffice, QStringList{"-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("profile")).toString(),
                                           "--headless", "--norestore", "--convert-to", format, "--outdir",
                                           dir.filePath("out")}
                                   + files);
        // The limit is three minutes, as a run may have to set up a new profile first. The wait
        // also returns false when the process could not be started.
        if (!process.waitForFinished(180000)) {
            process.kill();
            qWarning("soffice did not finish");
            return false;
        }
        if (process.exitCode() != 0)
            qWarning("soffice failed: %s", process.readAll().constData());
        // The exit code means something only once the process has finished, which the wait above
        // ensures.
        return process.exitCode() == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Gives an empty string when soffice is not on the PATH.
        soffice = QStandardPaths::findExecutable("soffice");
        if (soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed: scripts/setup.sh installs libreoffice-writer-nogui");
        QVERIFY(dir.isValid());
    }

    // LibreOffice shows the formatting our exports write.
    void exportedFormattingShowsInLibreOffice()
    {
        // Each run sets a single attribute, so a fragment missing from the HTML points to one
        // format.
        ImportFormatting::Run bold;
        bold.bold = true;
        ImportFormatting::Run italic;
        italic.italic = true;
        ImportFormatting::Run underline;
        underline.underline = true;
        ImportFormatting::Run strike;
        strike.strike = true;
        ImportFormatting::Run red;
        red.color = QColor(0xff, 0, 0);
        ImportFormatting::Run marked;
        marked.background = QColor(0xff, 0xff, 0);
        const QStringList lines{"bold italic", "underline strike", "red marked"};
        QList<FormattedLine> formats(3);
        // A run is a length and a format, and the lengths cover the whole line: 4 + 1 + 6 is the
        // 11 characters of "bold italic". The middle run is the unformatted space.
        formats[0].runs = {{4, bold}, {1, {}}, {6, italic}};
        formats[1].runs = {{9, underline}, {1, {}}, {6, strike}};
        formats[1].alignment = Qt::AlignHCenter;
        formats[2].runs = {{3, red}, {1, {}}, {6, marked}};
        formats[2].alignment = Qt::AlignRight;
        // With a common base name the second conversion would overwrite the HTML of the first.
        const QString docx = dir.filePath("formatted-docx.docx");
        const QString rtf = dir.filePath("formatted-rtf.rtf");
        QVERIFY(writeAll(docx, DocxHelper::writeDocumentData(lines, {}, formats)));
        QVERIFY(writeAll(rtf, RtfHelper::writeDocumentData(lines, {}, formats).toUtf8()));
        QVERIFY(convert("html", {docx, rtf}));
        // simplified() undoes the line wrapping of the HTML and toLower() evens out its case, so
        // fixed strings can be searched for. The expression removes opening tags that carry only a
        // face, so a font tag with a colour stays and can still be found.
        for (const char *name : {"formatted-docx", "formatted-rtf"}) {
            // Font faces wrap the runs in any order; only the formatting counts.
            const QString html = QString::fromUtf8(readAll(dir.filePath("out/" + QLatin1String(name) + ".html")))
                                     .simplified()
                                     .toLower()
                                     .remove(QRegularExpression("<font face=\"[^\"]*\">|</font>"));
            for (const char *shown : {"<b>bold</b>", "<i>italic</i>", "<u>underline</u>", "<strike>strike</strike>",
                                      "color=\"#ff0000\"", "background: #ffff00", "align=\"center\"",
                                      "align=\"right\""})
                QVERIFY2(html.contains(QLatin1String(shown)), qPrintable(QLatin1String(name) + ": " + shown));
        }
    }

    void importsWhatLibreOfficeWrites()
    {
        // The last line feed ends the last line and adds none, so splitLines() later gives
        // sampleLines again.
        const QString text = dir.filePath("sample.txt");
        QVERIFY(writeAll(text, (sampleLines.join(u'\n') + u'\n').toUtf8()));
        // One run converts to one format. The same base name serves twice here because the
        // extensions differ.
        QVERIFY(convert("docx", {text}));
        QVERIFY(convert("rtf", {text}));

        const QString docx = contentText(DocxHelper::getDocumentData(dir.filePath("out/sample.docx")));
        QCOMPARE(PlainTextHelper::splitLines(docx), sampleLines);

        // The DOCX helper opens the path itself, while the RTF helper takes text. The check for
        // empty bytes tells a missing file from a wrong import.
        const QByteArray rtfBytes = readAll(dir.filePath("out/sample.rtf"));
        QVERIFY(!rtfBytes.isEmpty());
        const QString rtf = contentText(RtfHelper::getDocumentData(QString::fromUtf8(rtfBytes)));
        QCOMPARE(PlainTextHelper::splitLines(rtf), sampleLines);
    }

    void libreOfficeReadsWhatWeWrite()
    {
        const QString docx = dir.filePath("ours-docx.docx");
        const QString rtf = dir.filePath("ours-rtf.rtf");
        QVERIFY(writeAll(docx, DocxHelper::writeDocumentData(sampleLines)));
        QVERIFY(writeAll(rtf, RtfHelper::writeDocumentData(sampleLines).toUtf8()));
        // Naming UTF-8 keeps the exported text independent of the system's locale.
        QVERIFY(convert("txt:Text (encoded):UTF8", {docx, rtf}));
        for (const QString name : {"out/ours-docx.txt", "out/ours-rtf.txt"}) {
            QString text = QString::fromUtf8(readAll(dir.filePath(name)));
            // A byte order mark would otherwise count as the first character of the first line.
            if (text.startsWith(u'\uFEFF'))
                text.remove(0, 1);
            QCOMPARE(PlainTextHelper::splitLines(text), sampleLines);
        }
    }

    // A bookmark is a bookmark of LibreOffice's own, named by its label, and no box in the text.
    void libreOfficeReadsOurBookmarks()
    {
        // The embeds belong to the U+FFFC placeholders in text order: "Part two" to the second
        // line, the other to the middle of the third. Its accent and braces need escaping in RTF.
        const QStringList lines{"Intro", "\uFFFC", "Outro \uFFFC end"};
        const QList<std::optional<QString>> embeds{QStringLiteral("Part two"), QStringLiteral("Caf\u00E9 {1}")};
        QVERIFY(writeAll(dir.filePath("marks-docx.docx"), DocxHelper::writeDocumentData(lines, embeds)));
        QVERIFY(writeAll(dir.filePath("marks-rtf.rtf"), RtfHelper::writeDocumentData(lines, embeds).toUtf8()));
        // Flat ODF is a single XML file, so the bookmark names can be searched for without
        // unpacking anything.
        QVERIFY(convert("fodt", {dir.filePath("marks-docx.docx"), dir.filePath("marks-rtf.rtf")}));
        for (const QString name : {"out/marks-docx.fodt", "out/marks-rtf.fodt"}) {
            const QString document = QString::fromUtf8(readAll(dir.filePath(name)));
            QVERIFY2(document.contains("text:name=\"Part two\"") && document.contains("text:name=\"Caf\u00E9 {1}\""),
                     qPrintable(name));
            QVERIFY2(!document.contains(QChar::ObjectReplacementCharacter), qPrintable(name));
        }
    }
};

KESTROVA_CORE_TEST_MAIN(TestOfficeInterop)
#include "tst_officeinterop.moc"

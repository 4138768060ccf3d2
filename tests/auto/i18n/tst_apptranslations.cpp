/*
 * Checks the translation lookup against its two tables, US English and Indonesian. The first tests
 * read the tables directly and compare keys, placeholders and a few exact rows, and one scans the
 * program's sources for keys missing from the English table. The later tests set the process-wide
 * current locale and look texts up through it, so the result depends on what was set last. The
 * final test drives the same locale through an application event, which relies on the environment
 * that main() prepares before Qt starts.
 */
#include "kestrovatest.h"

#include "i18n/apptranslations.h"
#include "i18n/languagewatcher.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

using namespace kestrova;

class TestAppTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this after every test function and every data row. The current locale is shared
    // state, so without the reset a row such as "fr" would leak into the next test.
    void cleanup() { AppTranslations::setCurrentLocale(QStringLiteral("en"), QStringLiteral("US")); }

    void tablesHoldTheSameKeys()
    {
        const auto &tables = AppTranslations::translations();
        QCOMPARE(tables.keys(), QStringList({QStringLiteral("en_US"), QStringLiteral("id_ID")}));
        const auto enKeys = QSet<QString>(AppTranslations::enUs().keyBegin(), AppTranslations::enUs().keyEnd());
        const auto idKeys = QSet<QString>(AppTranslations::idID().keyBegin(), AppTranslations::idID().keyEnd());
        // A fixed count catches a row added to or lost from both tables at once, which the two
        // differences below can't see. Adding a key means raising this number.
        QCOMPARE(enKeys.size(), 300);
        // Set difference works one way only: this line finds keys that only Indonesian has, the
        // next finds those that only English has.
        QCOMPARE(idKeys - enKeys, QSet<QString>());
        QCOMPARE(enKeys - idKeys, QSet<QString>());
    }

    void placeholdersMatchAcrossTables()
    {
        const QString placeholder = QStringLiteral("{}");
        for (auto it = AppTranslations::enUs().cbegin(); it != AppTranslations::enUs().cend(); ++it) {
            // value() gives an empty string for an absent key, so the check below catches a
            // missing row as well as a blank text.
            const QString indonesian = AppTranslations::idID().value(it.key());
            QVERIFY2(!it.value().isEmpty() && !indonesian.isEmpty(), qPrintable(it.key()));
            // Only the number of placeholders must agree, as word order differs: "Script: {}
            // Properties" and "Properties Script: {} " both count one.
            QVERIFY2(it.value().count(placeholder) == indonesian.count(placeholder), qPrintable(it.key()));
        }
    }

    // The pattern skips up to two leading arguments that hold no parentheses, then an optional
    // string wrapper, and captures the literal: tr(QStringLiteral("cancel")) yields cancel. Keys
    // put together at run time don't match and go unchecked.
    void everyKeyTheCodeLooksUpExists()
    {
        // Literal keys handed to the lookup anywhere in the program's sources.
        static const QRegularExpression call(
            QStringLiteral("AppTranslations::tr(?:For)?\\((?:[^,()]*,){0,2}\\s*"
                           "(?:QStringLiteral\\(|QString\\(|QLatin1String\\()?u?\"([^\"]*)\""));
        QDirIterator files(QStringLiteral(KESTROVA_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        int found = 0;
        QStringList unknown;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The file is matched as one text, not line by line, so a call whose key stands on the
            // next line is still found.
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = call.globalMatch(text); match.hasNext();) {
                const QString key = match.next().captured(1);
                ++found;
                if (!AppTranslations::enUs().contains(key))
                    unknown << key + QStringLiteral(" in ") + file.fileName();
            }
        }
        // Without this, a wrong source directory or a pattern that matches nothing would leave the
        // unknown list empty and the test would pass.
        QVERIFY(found > 0);
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QLatin1Char('\n'))));
    }

    void rowsThatNeedCare()
    {
        const auto &en = AppTranslations::enUs();
        const auto &id = AppTranslations::idID();
        // The leading space belongs to the key. Trimming it in the table would break lookups that
        // use the exact spelling.
        const QString blankKey = QStringLiteral(" actionAssignmentContentTagAddMediaHelperText");
        QVERIFY(en.contains(blankKey));
        QVERIFY(!en.contains(blankKey.trimmed()));
        QCOMPARE(id.value(QStringLiteral("dialogSettingsContentMainHeaderScript")), QStringLiteral("Properties Script: {} "));
        QCOMPARE(en.value(QStringLiteral("dialogSettingsContentMainHeaderScript")), QStringLiteral("Script: {} Properties"));
        QCOMPARE(en.value(QStringLiteral("editorBookmarkDialogErrorShortcutExist")),
                 QStringLiteral("Bookmark with shortcut: '{}' is already exist"));
        QCOMPARE(en.value(QStringLiteral("editor")), QStringLiteral("Editor"));
        QCOMPARE(id.value(QStringLiteral("editor")), QStringLiteral("Dokumen"));
        QCOMPARE(en.value(QStringLiteral("fullScreenModeValueNo")), QStringLiteral("No"));
        QVERIFY(en.contains(QStringLiteral("Yes")) && !en.contains(QStringLiteral("yes")));
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact") << "en" << "US" << "cancel" << QStringList() << "Cancel";
        QTest::newRow("indonesian") << "id" << "ID" << "cancel" << QStringList() << "Batal";
        // "in" is the old ISO code for Indonesian, now "id", so the lookup has to map it before
        // choosing a table.
        QTest::newRow("obsolete language code") << "in" << "ID" << "cancel" << QStringList() << "Batal";
        QTest::newRow("other country, same language") << "en" << "GB" << "settings" << QStringList() << "Settings";
        // With no usable table or row the key itself comes back, so the expected text equals the
        // key.
        QTest::newRow("no table for language") << "fr" << "FR" << "editorSave" << QStringList() << "editorSave";
        QTest::newRow("no current language") << "" << "" << "editorSave" << QStringList() << "editorSave";
        QTest::newRow("missing key") << "en" << "US" << "noSuchKey" << QStringList() << "noSuchKey";
        QTest::newRow("case counts") << "id" << "ID" << "CANCEL" << QStringList() << "CANCEL";
        QTest::newRow("case counts, capitalised key") << "id" << "ID" << "yes" << QStringList() << "yes";
        QTest::newRow("spaces count") << "id" << "ID" << "actionAssignmentContentTagAddMediaHelperText" << QStringList()
                                      << "actionAssignmentContentTagAddMediaHelperText";
        QTest::newRow("one placeholder") << "en" << "US" << "dialogRemoveScriptTitle" << QStringList{"Intro"}
                                         << "This action cannot be undone. Remove Script: Intro, continue?";
        QTest::newRow("two placeholders in order") << "en" << "US" << "dialogCustomFontSizeErrorBetweenAllowedRange"
                                                   << QStringList{"10", "200"} << "Custom Font Size must be between 10 and 200";
        // The inserted "{}" must not be taken for the next placeholder. Replacing the first "{}"
        // anew for each argument would give "Removing Pause from {}, continue?".
        QTest::newRow("argument holding braces") << "en" << "US" << "actionAssignmentContentChipConfirmRemove"
                                                 << QStringList{"{}", "Pause"} << "Removing {} from Pause, continue?";
        QTest::newRow("trailing space kept") << "id" << "ID" << "dialogSettingsContentMainHeaderScript" << QStringList{"A"}
                                             << "Properties Script: A ";
    }

    void lookup()
    {
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(QString, key);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        AppTranslations::setCurrentLocale(language, country);
        QCOMPARE(AppTranslations::tr(key, args), expected);
    }

    void obsoleteCountryCodes()
    {
        // Language and country are mapped separately: iw becomes he and ZR becomes CD. Neither
        // table is for Hebrew, so only the name is checked.
        AppTranslations::setCurrentLocale(QStringLiteral("iw"), QStringLiteral("ZR"));
        QCOMPARE(AppTranslations::currentLocaleName(), QStringLiteral("he_CD"));
    }

    void systemLanguageChangeRedraws()
    {
        // main() made the system language Indonesian; the program starts in US English.
        QCOMPARE(AppTranslations::tr(QStringLiteral("cancel")), QStringLiteral("Cancel"));
        QStringList redrawn;
        // Context object of the connection. Declared after the list, it is destroyed first and
        // takes the connection with it, so the lambda never writes to a dead list.
        QObject screen;
        connect(LanguageWatcher::instance(), &LanguageWatcher::languageChanged, &screen,
                [&redrawn] { redrawn << AppTranslations::tr(QStringLiteral("cancel")); });
        // Widgets get their own copies of the event; only the application's counts.
        QEvent widgetCopy(QEvent::LocaleChange);
        QCoreApplication::sendEvent(&screen, &widgetCopy);
        QVERIFY(redrawn.isEmpty());
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
        // sendEvent() returns after delivery, so the result is there at once. A single "Batal"
        // proves that the signal came once and that the locale had already changed when the slot
        // ran.
        QCOMPARE(redrawn, QStringList{QStringLiteral("Batal")});
        QCOMPARE(AppTranslations::currentLocaleName(), QStringLiteral("id_ID"));
        QCOMPARE(AppTranslations::tr(QStringLiteral("ok")), QStringLiteral("OK"));
    }
};

int main(int argc, char *argv[])
{
    // A platform chosen by the caller is kept; otherwise offscreen lets the test run without a
    // display. Both variables must be set before the application object is built, because Qt reads
    // them from then on.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The system language the language-change test reports; only Qt reads it, so no
    // Indonesian locale needs to be installed.
    qputenv("LC_ALL", "id_ID.UTF-8");
    QGuiApplication app(argc, argv);
    TestAppTranslations test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_apptranslations.moc"

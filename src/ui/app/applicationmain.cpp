#include "app/applicationmain.h"

#include "app/approutes.h"
#include "app/asynchelper.h"
#include "app/apppages.h"
#include "app/appstyle.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/kestrovaapplication.h"
#include "app/mainwindow.h"
#include "app/mainwindowmanager.h"
#include "app/navigationport.h"
#include "app/windowactions.h"
#include "composition/appcomposition.h"
#include "document/universaldocument.h"
#include "editor/editorcontroller.h"
#include "dialogs/widgetdialogport.h"
#include "files/filehelper.h"
#include "files/logexporter.h"
#include "files/nativefilepicker.h"
#include "i18n/languagewatcher.h"
#include "misc/mischelper.h"
#include "prompter/promptercontroller.h"
#include "properties/properties.h"
#include "shell/appwindowborder.h"
#include "shell/shellhooks.h"
#include "theme/appthemedata.h"
#include "theme/appthemes.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace kestrova {

namespace {

// KESTROVA_STARTUP_PROBE=1: print one line once the route after the splash is shown, then
// quit (the start-up benchmark times this).
void installStartupProbe(QApplication &app, const QString &routeAfterSplash)
{
    if (qEnvironmentVariable("KESTROVA_STARTUP_PROBE") != QLatin1String("1"))
        return;
    QObject::connect(&NavigationPort::instance(), &NavigationPort::pushed, &app,
                     [&app, routeAfterSplash](const QString &route) {
                         if (route != routeAfterSplash)
                             return;
                         QTimer::singleShot(0, &app, [&app] {
                             std::fputs("kestrova-startup: editor shown\n", stdout);
                             std::fflush(stdout);
                             app.quit();
                         });
                     });
}

// Exit status for a FILE that cannot be prompted.
constexpr int unreadableFileStatus = 2;

// The native document FILE as the prompter's route argument; none with a one-line reason on
// stderr when it cannot be read. Runs before anything is written.
std::optional<QString> readPromptDocument(const QString &path)
{
    auto fail = [&path](const QString &reason) -> std::optional<QString> {
        std::fprintf(stderr, "%s: cannot prompt %s: %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(path), qPrintable(reason));
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray bytes = file.readAll();
    try {
        UniversalDocument document =
            UniversalDocument::fromJsonText(std::string_view(bytes.constData(), size_t(bytes.size())));
        const bool empty = document.scriptCount() == 0;
        const QString text = empty ? QString() : dumpJsonQ(document.toJson());
        document.close();
        if (empty)
            return fail(QStringLiteral("the document has no script"));
        return text;
    } catch (const std::exception &error) {
        return fail(QString::fromUtf8(error.what()).simplified());
    }
}

// The document's levels hang under the application settings, as when the editor opens it: the
// stored copy of the levels above may leave a property unset (an older or hand-made file).
// It was read once already; should it fail here, the prompter reports the reason.
QString underSettings(const QString &document, std::shared_ptr<Properties> settings)
{
    const QByteArray bytes = document.toUtf8();
    try {
        UniversalDocument read = UniversalDocument::fromJsonText(
            std::string_view(bytes.constData(), size_t(bytes.size())), std::move(settings));
        QString text = dumpJsonQ(read.toJson());
        read.close();
        return text;
    } catch (const std::exception &) {
        return document;
    }
}

// Once the home route is shown, the prompter opens on the document in the standalone role.
void installPromptStart(QApplication &app, const QString &homeRoute, const QString &document)
{
    auto *once = new QObject(&app);
    QObject::connect(&NavigationPort::instance(), &NavigationPort::pushed, once,
                     [once, homeRoute, document](const QString &route) {
                         if (route != homeRoute)
                             return;
                         QObject::disconnect(&NavigationPort::instance(), nullptr, once, nullptr);
                         once->deleteLater();
                         const GlobalController &global = ControllerRegistry::instance().find<GlobalController>();
                         PrompterController::navigate(-1, QString::fromUtf8(enumName(global.appSettings.fullScreenMode)),
                                                      false, underSettings(document, global.appSettings.properties));
                     });
}

// The editor's first steps once it is shown: unsaved changes a crashed run left behind are
// offered first, then the FILE named on the command line is opened (a failure is shown there).
QCoro::Task<> startEditor(QPointer<EditorController> editor, std::optional<QString> file)
{
    QCoro::Task<> recovery = editor->offerRecovery();
    co_await recovery;
    if (!editor || !file)
        co_return;
    QCoro::Task<> open = editor->openDocumentFile(*file);
    co_await open;
}

void installEditorStart(QApplication &app, const QString &homeRoute, const std::optional<QString> &file)
{
    auto *once = new QObject(&app);
    QObject::connect(&NavigationPort::instance(), &NavigationPort::pushed, once,
                     [once, homeRoute, file](const QString &route) {
                         if (route != homeRoute || !ControllerRegistry::instance().isRegistered<EditorController>())
                             return;
                         QObject::disconnect(&NavigationPort::instance(), nullptr, once, nullptr);
                         once->deleteLater();
                         AsyncHelper::detach(startEditor(&ControllerRegistry::instance().find<EditorController>(), file));
                     });
}

} // namespace

int ApplicationMain::run(int &argc, char *argv[], const QString &edition, const QString &desktopFileName)
{
    KestrovaApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(desktopFileName);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Teleprompter: write, import and prompt scripts."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption promptOption(
        QStringLiteral("prompt"),
        QStringLiteral("Open the native document FILE and start the prompter on its active script."),
        QStringLiteral("FILE"));
    parser.addOption(promptOption);
    // Several files (a file manager's selection) open the first: one document is open at a time.
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Open the native document FILE, or import a TXT, RTF or DOCX FILE."),
                                 QStringLiteral("[FILE]"));
    parser.process(app);
    std::optional<QString> editorFile;
    if (!parser.positionalArguments().isEmpty())
        editorFile = QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath();
    std::optional<QString> promptDocument;
    if (parser.isSet(promptOption)) {
        promptDocument = readPromptDocument(parser.value(promptOption));
        if (!promptDocument)
            return unreadableFileStatus;
    }

    auto *style = new AppStyle;
    QApplication::setStyle(style);
    try {
        GlobalController::staticInitialize(app.arguments(), edition);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: cannot start: %s\n", qPrintable(QCoreApplication::applicationName()), error.what());
        return 1;
    }
    AppComposition::install();
    const AppProfile &profile = GlobalController::appProfile();
    GlobalController &global = *ControllerRegistry::instance().put(std::make_unique<GlobalController>());
    QApplication::setPalette(global.themeData().palette);
    style->setTheme(global.themeData());
    QObject::connect(&global, &GlobalController::themeChanged, style, &AppStyle::setTheme);

    MainWindow window(profile);
    new WindowActions(&window);
    AppWindowBorder *border =
        AppWindowBorder::install(&window, AppThemes::getBaseColor(global.appSettings.themeName, AppThemeColorType::dark));
    QObject::connect(&global, &GlobalController::themeChanged, &window, [border](const AppThemeData &theme) {
        border->setColor(AppThemes::getBaseColor(theme.themeName, AppThemeColorType::dark));
    });
    WidgetDialogPort dialogs(profile.appTitle, &window);
    MiscHelper::setDialogPort(&dialogs);
    WindowManagerPort::setInstance(new MainWindowManager(&window));
    NativeFilePicker filePicker(&window);
    FileHelper::setPickerPort(&filePicker);
    FileHelper::setCacheLocation(GlobalController::documentsDirectory(), profile.appTitle);
    QObject::connect(&ShellHooks::instance(), &ShellHooks::exportLogRequested, &window, [&profile] {
        AsyncHelper::detach(LogExporter::exportLog(GlobalController::appLogger().logFilePath(), profile.appTitle));
    });
    QObject::connect(&ShellHooks::instance(), &ShellHooks::demoRunRequested, &window,
                     [] { ControllerRegistry::instance().find<EditorController>().launchEaster(); });
    // A change of the system language redraws every screen.
    QObject::connect(LanguageWatcher::instance(), &LanguageWatcher::languageChanged, &global,
                     [&global] { global.update(); });
    installStartupProbe(app, profile.routeAfterSplash);
    if (promptDocument)
        installPromptStart(app, profile.routeAfterSplash, *promptDocument);
    else
        installEditorStart(app, profile.routeAfterSplash, editorFile);

    NavigationPort::instance().toNamed(AppPages::initial);
    window.placeOnScreen();
    window.show();
    // Without a window manager to hand it the keyboard (a kiosk session), its shortcuts would
    // wait for a first click.
    window.activateWindow();
    const int code = app.exec();
    FileHelper::setPickerPort(nullptr);
    MiscHelper::setDialogPort(nullptr);
    WindowManagerPort::setInstance(nullptr);
    return code;
}

} // namespace kestrova

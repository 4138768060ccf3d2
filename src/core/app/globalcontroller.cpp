/*
 * Brings the application up and holds the state it shares: profile, logger, settings store,
 * settings and theme. staticInitialize() has to run before a controller is constructed, because
 * the constructor already reads the profile. initialize() then takes the start-up steps in order,
 * reports them through the progress callback and returns false when the server's answer blocks the
 * program. Settings live in memory in appSettings; persistAppSettings() writes them to the store
 * as one JSON text, and changeTheme() keeps them in step with the palette and the theme data.
 */
#include "app/globalcontroller.h"

#include "app/apihelper.h"

#include "app/licenseregistry.h"
#include "buildsettings.h"
#include "document/deltacodec.h"
#include "misc/mischelper.h"
#include "profile/platformhelper.h"
#include "theme/appthemes.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextList>
#include <QTextFrame>

#include <chrono>
#include <utility>
#include <stdexcept>

namespace kestrova {

namespace {

const QString demoDocumentAsset = QStringLiteral(":/kestrova/demo/demo.kvud.enc");
const QString easterDocumentAsset = QStringLiteral(":/kestrova/demo/easter.kvud.enc");
const QString fontsDirectory = QStringLiteral(":/kestrova/fonts");

// A map written the way start-up logs it: {key: value, ...}, texts unquoted.
QString mapText(const Json &map)
{
    // For example, {"os": "linux", "cores": 8} becomes {os: linux, cores: 8}.
    QStringList entries;
    for (const auto &[key, value] : map.items())
        entries.append(fromStd(key) + QStringLiteral(": ")
                       + (value.is_string() ? fromStd(value.get<std::string>()) : dumpJsonQ(value)));
    return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Unexpected: missing asset: " + path.toStdString());
    // Trimming keeps a line break at the end of the asset out of the text that gets deciphered.
    return QString::fromUtf8(file.readAll()).trimmed();
}

// Lets the event loop draw the progress text before the next step runs.
QCoro::Task<> announce(GlobalController::Progress progress, QString text)
{
    // The callback may be empty. Its flag is true for a step in progress; startupCheck() passes
    // false with its termination text.
    if (progress)
        progress(text, true);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

// Lines inside a list belong to a block node; every other line is a node itself.
QString nodeKind(const QTextBlock &block)
{
    return block.textList() ? QStringLiteral("block") : QStringLiteral("line");
}

} // namespace

// Each pair joins a key to a font family name. The key also names the licence file, so "lato"
// leads to "lato_OFL.txt", while "Lato" is what QFont is given; a new font needs both to match.
const QList<std::pair<QString, QString>> &GlobalController::googleFontKeys()
{
    static const QList<std::pair<QString, QString>> keys{
        {QStringLiteral("lato"), QStringLiteral("Lato")},
        {QStringLiteral("lora"), QStringLiteral("Lora")},
        {QStringLiteral("merriweather"), QStringLiteral("Merriweather")},
        {QStringLiteral("montserrat"), QStringLiteral("Montserrat")},
        {QStringLiteral("notoSans"), QStringLiteral("Noto Sans")},
        {QStringLiteral("nunito"), QStringLiteral("Nunito")},
        {QStringLiteral("playfairDisplay"), QStringLiteral("Playfair Display")},
        {QStringLiteral("poppins"), QStringLiteral("Poppins")},
        {QStringLiteral("prompt"), QStringLiteral("Prompt")},
        {QStringLiteral("raleway"), QStringLiteral("Raleway")},
        {QStringLiteral("roboto"), QStringLiteral("Roboto")},
        {QStringLiteral("workSans"), QStringLiteral("Work Sans")},
    };
    return keys;
}

const QStringList &GlobalController::supportedFileExtensions()
{
    static const QStringList extensions{QStringLiteral("kvud"), QStringLiteral("rtf"), QStringLiteral("txt"),
                                        QStringLiteral("docx")};
    return extensions;
}

QList<SupportedFont> GlobalController::supportedFonts()
{
    QList<SupportedFont> fonts;
    for (const auto &[key, name] : googleFontKeys()) {
        QFont style(name);
        // If the family is not installed or loaded, the hint steers font matching to a sans serif
        // face.
        style.setStyleHint(QFont::SansSerif);
        fonts.append({name, style});
    }
    return fonts;
}

// Sets up the shared parts in the order they depend on each other: the profile supplies the log
// and storage names, the directory must exist before either file is opened, and the logger is
// ready before the settings store opens. A directory that cannot be made throws, at a point where
// nothing can be logged yet.
void GlobalController::staticInitialize(const QStringList &arguments, const QString &edition)
{
    const AppProfile &profile = _appProfile.set(AppProfile::initialize(arguments, edition));
    // Window titles and the about box name the edition as its users know it.
    QGuiApplication::setApplicationDisplayName(profile.appTitle);

    const QString directory = documentsDirectory();
    // mkpath() also succeeds when the directory is already there, so this fails only if there is
    // no usable path.
    if (directory.isEmpty() || !QDir().mkpath(directory))
        throw std::runtime_error("cannot create the data directory \"" + directory.toStdString() + "\"");

    LoggerOutput &output = _loggerOutput.set(QDir(directory).filePath(profile.logName));
    output.initialize();
    // The logger is handed a pointer to the output, which is why the output is set up first.
    AppLogger &logger = _appLogger.set(LoggerFilter(LogLevel::verbose), LoggerPrinter(), &output);
    logger.d(QStringLiteral("[CONTROL-START] AppLogger Initialized"));

    for (const auto &[key, name] : googleFontKeys())
        LicenseRegistry::add(key, key + QStringLiteral("_OFL.txt"));

    SettingsStore &store = *_settingsStore.set(std::make_unique<SettingsStore>(directory, profile.storageName));
    store.open();
}

void GlobalController::loadFonts()
{
    static bool loaded = false;
    // The flag is raised before any loading, so a second call returns at once and a font that
    // failed is not tried again.
    if (std::exchange(loaded, true))
        return;
    QDirIterator files(fontsDirectory, {QStringLiteral("*.ttf")}, QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        // addApplicationFont() returns -1 on failure. The font is logged and skipped, and the
        // others still load.
        if (QFontDatabase::addApplicationFont(path) < 0)
            appLogger().e(QStringLiteral("Cannot load font: ") + path);
    }
}

PackageInfo GlobalController::readPackageInfo()
{
    return {QStringLiteral(KESTROVA_VERSION), QStringLiteral(KESTROVA_BUILD_NUMBER)};
}

void GlobalController::logUnhandledError(const QString &details) noexcept
{
    // This is the last stop of an error: a log that cannot be written (a full disk) costs
    // the line, never the program.
    try {
        // An error that comes before the logger is ready is dropped, as there is nowhere to write
        // it.
        if (isLoggerReady())
            appLogger().e(QStringLiteral("UNHANDLED-ERROR: ") + details);
    } catch (...) {
    }
}

void GlobalController::logUnhandledAsyncError(const QString &error) noexcept
{
    // The stack travels in the message, so the entry carries none of its own.
    try {
        if (isLoggerReady())
            appLogger().log(LogLevel::error, QStringLiteral("UNHANDLED-ASYNC-ERROR: ") + error
                                                 + QStringLiteral("\nUNHANDLED-ASYNC-STACKTRACE: ")
                                                 + AppLogger::currentStackTrace(1).trimmed());
    } catch (...) {
    }
}

// Starts with default settings and the default theme, so both are usable until initialize() has
// read the stored ones.
GlobalController::GlobalController(QObject *parent)
    : BaseController(parent),
      appSettings(AppSettings::defaults(appProfile().profileMode)),
      _themeData(AppThemes::getThemeData())
{
}

QCoro::Task<bool> GlobalController::initialize(Progress progress)
{
    co_await announce(progress, QStringLiteral("Reading Device Info..."));
    packageInfo = readPackageInfo();
    const Json appInfo = {{"appVersion", toStd(packageInfo.version)}, {"appBuildNumber", toStd(packageInfo.buildNumber)}};
    QCoro::Task<Json> facts = PlatformHelper::getDeviceInfo(appInfo);
    deviceInfo = co_await facts;
    // A second set of facts, kept apart from the first; the log line and the startup check below
    // use deviceInfo, not this one.
    QCoro::Task<Json> uniqueFacts = PlatformHelper::getDeviceInfo(appInfo, true);
    deviceInfoUnique = co_await uniqueFacts;
    appLogger().d(QStringLiteral("[CONTROL-CHECK] deviceInfo: ") + mapText(deviceInfo));

    co_await announce(progress, QStringLiteral("Initializing Storage..."));
    // A borrowed pointer: the store stays owned by the holder that staticInitialize() filled.
    storage = _settingsStore.get().get();

    co_await announce(progress, QStringLiteral("Reading App Settings..."));
    const Json stored = storage->read(QStringLiteral("appSettings"));
    // Null means nothing has been saved, as on a first start, and the defaults from the
    // constructor stay.
    if (!stored.is_null()) {
        if (!stored.is_string())
            throw std::runtime_error("Unexpected: appSettings is not a text");
        // The stored value is a JSON text inside the store, not a nested object, so it is parsed a
        // second time here.
        appSettings = AppSettings::fromJson(parseJson(stored.get<std::string>()), appProfile().profileMode);
    }
    const AppProfile &profile = appProfile();
    appLogger().d(QStringLiteral("[CONTROL-CHECK] profileMode: ") + profileModeName(profile.profileMode));
    appLogger().d(QStringLiteral("[CONTROL-CHECK] apiUrl: ")
                  + MiscHelper::encryptString(profile.apiUrl));
    appLogger().d(QStringLiteral("[CONTROL-CHECK] email: ") + profile.email);

    co_await announce(progress, QStringLiteral("Preparing Theme..."));
    // Nothing is persisted, since these values have just come from the store or are the defaults;
    // the call is made for the palette, the signal and the redraw.
    changeTheme(appSettings.themeName, appSettings.themeMode, false);

    co_await announce(progress, QStringLiteral("Initializing Remote Connection..."));
    // The hook is optional; the step is announced even when none is set.
    if (_startupServices.remoteConnection)
        _startupServices.remoteConnection();

    co_await announce(progress, QStringLiteral("Configuring Media Events..."));
    if (_startupServices.mediaEvents)
        _startupServices.mediaEvents();

    co_await announce(progress, QStringLiteral("Startup Check..."));
    QCoro::Task<bool> check = startupCheck(deviceInfo, profileModeName(profile.profileMode), progress);
    if (!co_await check)
        co_return false;

    // Desktop builds have no sign-in service to register yet; the main edition still
    // announces the step, the remote edition never shows it.
    if (profile.profileMode == ProfileModes::main)
        co_await announce(progress, QStringLiteral("Configuring Sign In..."));

    co_return true;
}

// Returns false only for a "block" notice. A build without a server address, a failed request or a
// reply that is not an object all let start-up go on, so the program also starts offline. The
// arguments are taken by value because the coroutine outlives the expression that starts it.
QCoro::Task<bool> GlobalController::startupCheck(Json facts, QString profileMode, Progress progress)
{
    if (appProfile().apiUrl.isEmpty()) {
        appLogger().d(QStringLiteral("Startup check skipped: this build has no server address"));
        co_return true;
    }
    const Json body = {{"deviceInfo", std::move(facts)}, {"profileMode", toStd(profileMode)}};
    const std::function<std::optional<Json>(const QString &)> onError = [](const QString &error) -> std::optional<Json> {
        appLogger().e(QStringLiteral("Startup check failed: ") + error);
        // The failure ends here as an empty reply, which the check after the call treats as
        // permission to continue.
        return std::nullopt;
    };
    const std::function<std::optional<Json>(const ApiResponse &)> onSuccess = [](const ApiResponse &response) {
        return std::optional<Json>(response.body);
    };
    QCoro::Task<std::optional<Json>> call = ApiHelper::call<std::optional<Json>>(
        body, onError, QStringLiteral("Startup/Check"), onSuccess, startupCheckTimeoutSeconds);
    const std::optional<Json> reply = co_await call;
    if (!reply || !reply->is_object())
        co_return true;

    // Gives an empty text when the key is absent, null or not a text, so a reply without a
    // notifyType matches neither branch below and start-up continues.
    const auto text = [&reply](const char *key) {
        const auto found = reply->find(key);
        return found != reply->end() && found->is_string() ? fromStd(found->get<std::string>()) : QString();
    };
    const QString notifyType = text("notifyType");
    const QString message = text("notifyMessage");
    const QString link = text("notifyLink");
    // A notice may come without a link (null or absent): then there is nothing to open.
    const auto openLink = [&link] {
        if (link.isEmpty())
            return;
        if (!MiscHelper::launchUrl(QUrl(link)))
            MiscHelper::showSnackbar(QStringLiteral("Unable to launch URL: ") + link, MiscHelperSnackbarTypes::error);
    };
    if (notifyType == QLatin1String("confirm")) {
        QCoro::Task<std::optional<bool>> confirm = MiscHelper::showConfirmDialog(message);
        // A dialog closed without an answer counts as a no. Either way the program goes on.
        if ((co_await confirm).value_or(false))
            openLink();
    } else if (notifyType == QLatin1String("block")) {
        QCoro::Task<> info = MiscHelper::showInfoDialog(message);
        // Waits until the user has closed the notice; only then does the link open, without a
        // question, and the progress text change.
        co_await info;
        openLink();
        if (progress)
            progress(message + QStringLiteral(" (Application is now terminated)"), false);
        co_return false;
    }
    co_return true;
}

void GlobalController::persistAppSettings(std::optional<bool> performUpdate)
{
    SettingsStore &store = *_settingsStore.get();
    // Written as text inside the store, the form that initialize() insists on when reading it
    // back.
    store.write(QStringLiteral("appSettings"), dumpJson(appSettings.toJson()));
    if (!store.flush()) {
        // Every change of a setting persists: the agreement, a panel toggle, a setting on the
        // Settings screen. A loss the user is not told of would surprise them at the next start.
        const std::string error = "Unexpected: the settings could not be saved to " + store.mainFilePath().toStdString();
        MiscHelper::showSnackbar(QString::fromStdString(error), MiscHelperSnackbarTypes::error);
        // The new values stay in appSettings although they were not saved, and the update() below
        // is not reached.
        throw std::runtime_error(error);
    }
    if (performUpdate.value_or(false))
        update();
}

void GlobalController::resetAppSettings()
{
    appSettings = AppSettings::defaults(appProfile().profileMode);
    // Saved before the theme is applied, so changeTheme() need not write again. If saving throws,
    // the settings are already the defaults but the old theme is still showing.
    persistAppSettings();
    changeTheme(appSettings.themeName, appSettings.themeMode, false);
}

void GlobalController::changeTheme(AppThemeName themeName, ThemeMode themeMode, bool persist)
{
    appSettings.themeName = themeName;
    appSettings.themeMode = themeMode;
    // brightnessOf() may read the current _themeData, so it has to be evaluated before the
    // assignment replaces it.
    _themeData = AppThemes::getThemeData(brightnessOf(themeMode), themeName);
    // A palette belongs to a GUI application; with a plain QCoreApplication, or none, this step is
    // skipped.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setPalette(_themeData.palette);
    Q_EMIT themeChanged(_themeData);
    // Comes after the signal, so listeners already have the new theme if saving throws; the
    // watchers are then not redrawn.
    if (persist)
        persistAppSettings();
    update();
}

ThemeBrightness GlobalController::brightnessOf(ThemeMode mode) const
{
    switch (mode) {
    case ThemeMode::light:
        return ThemeBrightness::light;
    case ThemeMode::dark:
        return ThemeBrightness::dark;
    case ThemeMode::system:
        break;
    }
    // System mode has no brightness of its own here and keeps that of the current theme: going
    // from dark to system stays dark.
    return _themeData.brightness;
}

bool GlobalController::isDarkMode() const
{
    return brightnessOf(appSettings.themeMode) == ThemeBrightness::dark;
}

bool GlobalController::requestStoragePermission()
{
    // Desktop systems have no storage permission to ask for.
    return true;
}

// Returns the text still enciphered; getDemoDocument() deciphers it.
QString GlobalController::demoDocumentTemplate()
{
    return readResource(demoDocumentAsset);
}

QString GlobalController::easterDocumentTemplate()
{
    return readResource(easterDocumentAsset);
}

QString GlobalController::getDemoDocument() const
{
    const AppProfile &profile = appProfile();
    QString text = MiscHelper::decryptString(demoDocumentTemplate());
    // The closing bracket keeps [APPTITLE] from matching inside [APPTITLEUCASE], so these two
    // could run in either order.
    text.replace(QLatin1String("[APPTITLEUCASE]"), profile.appTitle.toUpper());
    text.replace(QLatin1String("[APPTITLE]"), profile.appTitle);
    text.replace(QLatin1String("[VERSION]"), readPackageInfo().version);
    text.replace(QLatin1String("[APPDOCUMENTEXTENSION]"), QLatin1String("kvud"));
    return text;
}

void GlobalController::dumpRichTextDocument(const QTextDocument &document)
{
    AppLogger &logger = appLogger();
    logger.d(QStringLiteral("===== Delta JSON: =====\n") + dumpJsonQ(DeltaCodec::write(document), 2));
    const QTextFrame *root = document.rootFrame();
    QList<QTextBlock> blocks;
    for (QTextFrame::iterator it = root->begin(); !it.atEnd(); ++it) {
        // At a child frame, such as a table, the iterator has no valid block. Tables are therefore
        // neither listed nor counted in the total below.
        if (it.currentBlock().isValid())
            blocks.append(it.currentBlock());
    }
    logger.d(QStringLiteral("===== Document Root childCount: %1 =====").arg(blocks.size()));
    // Kind and text go into one arg() call, so a "%3" typed in the document is not taken for a
    // marker. A list line at index 2 reads "2 -> block -> Milk".
    for (int i = 0; i < blocks.size(); ++i)
        logger.d(QStringLiteral("%1 -> %2 -> %3").arg(i).arg(nodeKind(blocks[i]), blocks[i].text()));
}

} // namespace kestrova

#pragma once

#include "app/basecontroller.h"
#include "app/packageinfo.h"
#include "app/setonce.h"
#include "common/json.h"
#include "logging/applogger.h"
#include "profile/appprofile.h"
#include "profile/platformhelper.h"
#include "properties/cuemarkerimage.h"
#include "settings/appsettings.h"
#include "settings/settingsstore.h"
#include "theme/appthemedata.h"

#include <QCoro/QCoroTask>
#include <QFont>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <optional>

namespace kestrova {


struct SupportedFont
{
    QString name; // the display name the font properties store
    QFont style;
};

// What the start-up sequence creates at its "Initializing Remote Connection..." and
// "Configuring Media Events..." steps. The composition root supplies them, so that the kernel
// knows no feature; an empty step registers nothing.
struct StartupServices
{
    std::function<void()> remoteConnection;
    std::function<void()> mediaEvents;
};

// The one application-wide controller: profile, logger, settings and their store, device facts,
// developer mode, current route, diagnostics and the shared lists.
class GlobalController : public BaseController
{
    Q_OBJECT

public:
    using Progress = std::function<void(const QString &text, bool showSpinner)>;

    // Font key -> display name, in order; a key also names its licence asset "<key>_OFL.txt".
    static const QList<std::pair<QString, QString>> &googleFontKeys();
    static const QStringList &supportedFileExtensions();
    static const QList<CueMarkerImage> &supportedCueMarkerImages() { return CueMarkerImage::supported(); }
    static QList<SupportedFont> supportedFonts();

    static QString documentsDirectory() { return PlatformHelper::documentsDirectory(); }

    // The static phase: profile, data directory, log file and logger, licence notices,
    // settings store. Throws std::runtime_error with a readable message when the
    // data directory, the log file or the store cannot be created or written.
    static void staticInitialize(const QStringList &arguments, const QString &edition);

    static AppProfile &appProfile() { return _appProfile.get(); }
    static LoggerOutput &loggerOutput() { return _loggerOutput.get(); }
    static AppLogger &appLogger() { return _appLogger.get(); }
    static bool isLoggerReady() { return _appLogger.isSet(); }

    static void setStartupServices(StartupServices services) { _startupServices = std::move(services); }

    static PackageInfo readPackageInfo();
    // Registers the bundled font families (once). Start-up runs it behind the splash's fade-in.
    static void loadFonts();

    // Log an error that escaped to the event loop (or out of a detached task); the program
    // keeps running. Safe from any thread; never throws.
    static void logUnhandledError(const QString &details) noexcept;
    static void logUnhandledAsyncError(const QString &error) noexcept;

    explicit GlobalController(QObject *parent = nullptr);

    AppSettings appSettings;
    SettingsStore *storage = nullptr;
    PackageInfo packageInfo;
    Json deviceInfo = Json::object();
    Json deviceInfoUnique = Json::object();
    bool developerMode = false;
    int developerModeTapCount = 0;
    std::optional<QString> currentRoute;
    Json diagnostics = Json::object();

    // The instance phase; answers false only when the start-up check blocks the application.
    QCoro::Task<bool> initialize(Progress progress);

    static constexpr int startupCheckTimeoutSeconds = 8;
    // Lets the server show a notice and possibly stop the program: false only for "block".
    // Network and server failures answer true. Without a server address it asks nothing.
    QCoro::Task<bool> startupCheck(Json facts, QString profileMode, Progress progress);

    // Writes the settings under "appSettings" and waits until they are on disk. When they
    // cannot be written the user is told with an error notice, and std::runtime_error is
    // thrown for the caller's own handling (callers log it and show nothing more).
    // performUpdate: rebuild the watching views.
    void persistAppSettings(std::optional<bool> performUpdate = std::nullopt);
    void resetAppSettings();
    void changeTheme(AppThemeName themeName, ThemeMode themeMode, bool persist);
    ThemeBrightness brightnessOf(ThemeMode mode) const;
    bool isDarkMode() const;
    const AppThemeData &themeData() const { return _themeData; }

    bool requestStoragePermission();

    // The built-in demo document with its placeholders filled in.
    QString getDemoDocument() const;
    // The enciphered built-in documents: the demo template and the hidden demo run's document.
    static QString demoDocumentTemplate();
    static QString easterDocumentTemplate();
    void dumpRichTextDocument(const QTextDocument &document);

Q_SIGNALS:
    // The theme was applied; the widgets layer follows with its style.
    void themeChanged(const AppThemeData &theme);

private:
    static inline SetOnce<AppProfile> _appProfile{"appProfile"};
    static inline SetOnce<LoggerOutput> _loggerOutput{"loggerOutput"};
    static inline SetOnce<AppLogger> _appLogger{"appLogger"};
    static inline SetOnce<std::unique_ptr<SettingsStore>> _settingsStore{"settingsStore"};
    static inline StartupServices _startupServices;


    AppThemeData _themeData;
};

} // namespace kestrova

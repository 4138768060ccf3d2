/*
 * Builds the profile from compile-time settings and the edition text, and writes it out as a JSON
 * map. initialize() settles the profile mode first, because the file names, logos and title are
 * chosen from it. The API address passes through rewriteEmulatorApiUrl() only on Android and iOS
 * builds.
 */
#include "profile/appprofile.h"

#include "buildsettings.h"
#include "profile/platformhelper.h"

namespace kestrova {

namespace {

// The result is one JSON string that holds the array's text, not a JSON array.
Json textListJson(const QStringList &list)
{
    Json array = Json::array();
    for (const QString &item : list)
        array.push_back(toStd(item));
    return dumpJson(array);
}

} // namespace

AppProfile AppProfile::initialize(const QStringList &arguments, const QString &edition)
{
    // flags is not filled here and stays empty.
    AppProfile profile;
    profile.profileMode = profileModeFromName(edition);
    const bool remote = profile.profileMode == ProfileModes::remote;

    profile.apiUrl = QStringLiteral(KESTROVA_API_URL);
    // Only phone emulators reach the development server by another address.
    if (PlatformHelper::isAndroid() || PlatformHelper::isIOS()) {
        profile.apiUrl = rewriteEmulatorApiUrl(profile.apiUrl,
                                               PlatformHelper::isAndroid() ? QStringLiteral("android") : QStringLiteral("ios"),
                                               PlatformHelper::isPhysicalDevice());
    }
    profile.apiKey = QStringLiteral(KESTROVA_API_KEY);
    profile.apiKeyName = QStringLiteral("ApiKey");
    profile.encryptionKey = QStringLiteral(KESTROVA_ENCRYPTION_KEY);
    profile.email = QStringLiteral(KESTROVA_EMAIL);
    // Separate log and storage names keep the two editions' files apart even in a shared
    // directory.
    profile.logName = remote ? QStringLiteral(".kestrovaremote.log") : QStringLiteral(".kestrova.log");
    profile.storageName = remote ? QStringLiteral(".kestrovaremote.db") : QStringLiteral(".kestrova.db");
    profile.arguments = arguments;
    profile.logoSplashName = remote ? QStringLiteral("logo-splash-remote.svg") : QStringLiteral("logo-splash.svg");
    profile.routeAfterSplash = QStringLiteral("/editor");
    profile.logoName = remote ? QStringLiteral("logo-remote-512.png") : QStringLiteral("logo-512.png");
    profile.logoBwName = remote ? QStringLiteral("logo-remote-512-bw.png") : QStringLiteral("logo-512-bw.png");
    profile.appTitle = remote ? QStringLiteral("Kestrova Remote") : QStringLiteral("Kestrova");
    profile.appLegalese = QStringLiteral(KESTROVA_LEGALESE);
    profile.eulaName = remote ? QStringLiteral("eula-remote.md") : QStringLiteral("eula.md");
    profile.changeLogName = remote ? QStringLiteral("changelog-remote.md") : QStringLiteral("changelog.md");
    return profile;
}

Json AppProfile::toJson() const
{
    Json json = Json::object();
    json["profileMode"] = toStd(profileModeName(profileMode));
    json["apiUrl"] = toStd(apiUrl);
    json["apiKey"] = toStd(apiKey);
    json["apiKeyName"] = toStd(apiKeyName);
    json["encryptionKey"] = toStd(encryptionKey);
    json["email"] = toStd(email);
    json["logName"] = toStd(logName);
    json["storageName"] = toStd(storageName);
    // Writing the lists as text keeps every value in the map a string.
    json["arguments"] = textListJson(arguments);
    json["logoSplashName"] = toStd(logoSplashName);
    json["routeAfterSplash"] = toStd(routeAfterSplash);
    json["logoName"] = toStd(logoName);
    json["logoBwName"] = toStd(logoBwName);
    json["appTitle"] = toStd(appTitle);
    json["appLegalese"] = toStd(appLegalese);
    json["eulaName"] = toStd(eulaName);
    json["changeLogName"] = toStd(changeLogName);
    json["flags"] = textListJson(flags);
    return json;
}

// Works by plain text replacement of scheme, host and port, so a path after them is kept. An
// address on localhost with another port, such as 9000, comes back unchanged, as does any address
// when the platform is neither android nor ios.
QString AppProfile::rewriteEmulatorApiUrl(const QString &apiUrl, const QString &platform, bool isPhysicalDevice)
{
    if (isPhysicalDevice || !apiUrl.contains(QLatin1String("//localhost")))
        return apiUrl;
    QString url = apiUrl;
    if (platform == QLatin1String("android")) {
        // Inside the Android emulator localhost is the emulator itself; the replacement is its
        // alias for the host machine. Port 8001 with https becomes port 8000 with http. The result
        // no longer contains localhost, so the second replacement leaves it alone.
        url.replace(QLatin1String("https://localhost:8001"), QLatin1String("http://10.0.2.2:8000"));
        url.replace(QLatin1String("http://localhost:8000"), QLatin1String("http://10.0.2.2:8000"));
    } else if (platform == QLatin1String("ios")) {
        // The iOS simulator shares the host's network, so localhost stays and only https on 8001
        // changes to http on 8000.
        url.replace(QLatin1String("https://localhost:8001"), QLatin1String("http://localhost:8000"));
    }
    return url;
}

} // namespace kestrova

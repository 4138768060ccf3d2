#pragma once

#include "common/json.h"
#include "profile/profilemodes.h"

#include <QString>
#include <QStringList>

namespace kestrova {

// Every edition-dependent name and build setting, fixed once at start.
struct AppProfile
{
    ProfileModes profileMode = ProfileModes::main;
    QString apiUrl;
    QString apiKey;
    QString apiKeyName;
    QString encryptionKey;
    QString email;
    QString logName;
    QString storageName;
    QStringList arguments;
    QString logoSplashName;
    QString routeAfterSplash;
    QString logoName;
    QString logoBwName;
    QString appTitle;
    QString appLegalese;
    QString eulaName;
    QString changeLogName;
    QStringList flags;

    // `edition` is the build's edition text ("main" or "remote", any case; anything else is main).
    static AppProfile initialize(const QStringList &arguments, const QString &edition);

    // The profile as a map; arguments and flags are written as JSON texts of their lists.
    Json toJson() const;

    // Emulators and simulators reach a server on the development machine under another address.
    // `platform` is the "deviceInfoPlatform" value, `isPhysicalDevice` that device fact.
    static QString rewriteEmulatorApiUrl(const QString &apiUrl, const QString &platform, bool isPhysicalDevice);
};

} // namespace kestrova

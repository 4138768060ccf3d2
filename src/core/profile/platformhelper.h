#pragma once

#include "common/json.h"

#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

class QWindow;

namespace kestrova {

// What platform the program runs on, the view's size, and the device facts.
class PlatformHelper
{
public:
    static bool isWeb();
    static bool isNativeDesktop();
    static bool isNativeMobile();
    static bool isAndroid();
    static bool isIOS();
    static bool isMacOS();
    static bool isWindows();

    // The given window, or the application's current top window, is wider than high.
    static bool isLandscape(const QWindow *window = nullptr);
    static QSizeF getDeviceSize();
    static double getDeviceWidth();
    static double getDeviceHeight();

    // Device facts of this platform; the identifying subset when forUnique. The entries of
    // additionalInfo (an object) are added last. Throws std::runtime_error on an unsupported platform.
    static Json getDeviceInfo(const Json &additionalInfo = Json::object(), bool forUnique = false);

    // One IPv4 address of this Windows machine, or "" (always "" elsewhere). With two or more
    // addresses `chooseAddress` picks one (an empty answer means none was chosen).
    static QString windowsTroubleshootGetId(const std::function<QString(const QStringList &)> &chooseAddress);

    // Parsers of the Windows tools' output, kept pure so they are tested on every platform.
    struct WindowsOsInfo
    {
        QString serialNumber;
        QString caption;
        QString osArchitecture;
    };
    static WindowsOsInfo parseWindowsOsInfo(const QString &wmicOutput);
    static QStringList parseWindowsIpv4Addresses(const QString &netshOutput);

    // NAME, VARIANT, VERSION, ... of an os-release text, quotes removed.
    static QMap<QString, QString> parseOsRelease(const QString &text);
};

} // namespace kestrova

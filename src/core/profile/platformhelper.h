#pragma once

#include "common/json.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <chrono>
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
    // The "isPhysicalDevice" fact, asked before the event loop runs: false on an emulator or a
    // simulator. Throws std::runtime_error where the facts are not supported.
    static bool isPhysicalDevice();

    // The application documents directory: KESTROVA_DATA_DIR when set, else the platform's
    // application data location.
    static QString documentsDirectory();

    // The given window, or the application's current top window, is wider than high.
    static bool isLandscape(const QWindow *window = nullptr);
    static QSizeF getDeviceSize();
    static double getDeviceWidth();
    static double getDeviceHeight();

    // Device facts of this platform; the identifying subset when forUnique. The entries of
    // additionalInfo (an object) are added last. Fails with std::runtime_error on an unsupported
    // platform or when a system tool reports an error.
    static QCoro::Task<Json> getDeviceInfo(Json additionalInfo = Json::object(), bool forUnique = false);

    // One IPv4 address of this Windows machine, or "" (always "" elsewhere). With two or more
    // addresses `chooseAddress` picks one (an empty answer means none was chosen).
    using AddressChooser = std::function<QCoro::Task<QString>(QStringList addresses)>;
    static QCoro::Task<QString> windowsTroubleshootGetId(AddressChooser chooseAddress);

    // Runs a system tool while the event loop goes on, and answers its standard output. A tool
    // still running after `timeLimit` is stopped and what it wrote so far is used; one that
    // cannot be started answers "". Any error text fails with `failure` followed by that text.
    static constexpr std::chrono::milliseconds toolTimeLimit{10000};
    static QCoro::Task<QString> runTool(QString program, QStringList arguments, QString failure,
                                        std::chrono::milliseconds timeLimit = toolTimeLimit);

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

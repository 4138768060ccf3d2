#include "profile/platformhelper.h"

#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QScreen>
#include <QSysInfo>
#include <QThread>
#include <QWindow>

#include <stdexcept>

namespace kestrova {

namespace {

// Lines without empty ones, each trimmed, skipped when empty after trimming.
QStringList trimmedLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

QString secondField(const QString &line, QChar separator)
{
    return line.section(separator, 1, 1);
}

QString readFirstExisting(const QStringList &paths)
{
    for (const QString &path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return QString::fromUtf8(file.readAll());
    }
    return {};
}

Json textOrNull(const QMap<QString, QString> &map, const QString &key)
{
    return map.contains(key) ? Json(toStd(map.value(key))) : Json();
}

#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
// Runs a system tool without a console; a non-empty error text fails with `failure` + that text.
QString runTool(const QString &program, const QStringList &arguments, const char *failure)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    if (!error.isEmpty())
        throw std::runtime_error(failure + error.toStdString());
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}
#endif

#if defined(Q_OS_MACOS)
QString sysctl(const QString &name)
{
    return runTool(QStringLiteral("/usr/sbin/sysctl"), {QStringLiteral("-n"), name},
                   "Unexpected: getDeviceInfo macOS proc: ").trimmed();
}
#endif

const QWindow *topWindow(const QWindow *window)
{
    if (window)
        return window;
    if (QWindow *focus = QGuiApplication::focusWindow())
        return focus;
    for (QWindow *candidate : QGuiApplication::topLevelWindows()) {
        if (candidate->isVisible())
            return candidate;
    }
    return nullptr;
}

} // namespace

bool PlatformHelper::isWeb() { return false; }

bool PlatformHelper::isNativeDesktop()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS) || (defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID))
    return true;
#else
    return false;
#endif
}

bool PlatformHelper::isNativeMobile() { return !isNativeDesktop(); }

bool PlatformHelper::isAndroid()
{
#if defined(Q_OS_ANDROID)
    return true;
#else
    return false;
#endif
}

bool PlatformHelper::isIOS()
{
#if defined(Q_OS_IOS)
    return true;
#else
    return false;
#endif
}

bool PlatformHelper::isMacOS()
{
#if defined(Q_OS_MACOS)
    return true;
#else
    return false;
#endif
}

bool PlatformHelper::isWindows()
{
#if defined(Q_OS_WIN)
    return true;
#else
    return false;
#endif
}

bool PlatformHelper::isLandscape(const QWindow *window)
{
    const QWindow *top = topWindow(window);
    const QSizeF size = top ? QSizeF(top->size()) : getDeviceSize();
    return size.width() > size.height();
}

QSizeF PlatformHelper::getDeviceSize()
{
    if (const QWindow *top = topWindow(nullptr))
        return top->size();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->availableSize();
    return {};
}

double PlatformHelper::getDeviceWidth() { return getDeviceSize().width(); }

double PlatformHelper::getDeviceHeight() { return getDeviceSize().height(); }

Json PlatformHelper::getDeviceInfo(const Json &additionalInfo, bool forUnique)
{
    Json info = Json::object();
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
    info["deviceInfoPlatform"] = "linux";
    info["machineId"] = toStd(readFirstExisting({QStringLiteral("/etc/machine-id"),
                                                 QStringLiteral("/var/lib/dbus/machine-id")})
                                  .trimmed());
    if (!forUnique) {
        const auto release = parseOsRelease(readFirstExisting({QStringLiteral("/etc/os-release"),
                                                               QStringLiteral("/usr/lib/os-release")}));
        info["name"] = toStd(release.value(QStringLiteral("NAME"), QStringLiteral("Linux")));
        info["variant"] = textOrNull(release, QStringLiteral("VARIANT"));
        info["version"] = textOrNull(release, QStringLiteral("VERSION"));
    }
#elif defined(Q_OS_WIN)
    const QString output = runTool(QStringLiteral("C:\\Windows\\System32\\wbem\\WMIC.exe"),
                                   {QStringLiteral("OS"), QStringLiteral("GET"), QStringLiteral("SerialNumber,"),
                                    QStringLiteral("Caption,"), QStringLiteral("OSArchitecture"),
                                    QStringLiteral("/format:list")},
                                   "Unexpected: getDeviceInfo Windows proc: ");
    const WindowsOsInfo os = parseWindowsOsInfo(output);
    info["deviceInfoPlatform"] = "windows";
    info["serialNumber"] = toStd(os.serialNumber);
    if (!forUnique) {
        info["caption"] = toStd(os.caption);
        info["osArchitecture"] = toStd(os.osArchitecture);
        info["computerName"] = toStd(QSysInfo::machineHostName());
        info["numberOfCores"] = QThread::idealThreadCount();
    }
#elif defined(Q_OS_MACOS)
    const QString platformReport = runTool(QStringLiteral("/usr/sbin/ioreg"),
                                           {QStringLiteral("-rd1"), QStringLiteral("-c"),
                                            QStringLiteral("IOPlatformExpertDevice")},
                                           "Unexpected: getDeviceInfo macOS proc: ");
    QString guid;
    for (const QString &line : trimmedLines(platformReport)) {
        if (line.startsWith(QLatin1String("\"IOPlatformUUID\"")))
            guid = line.section(QLatin1Char('"'), 3, 3);
    }
    info["deviceInfoPlatform"] = "macos";
    info["systemGUID"] = toStd(guid);
    if (!forUnique) {
        info["computerName"] = toStd(QSysInfo::machineHostName());
        info["hostName"] = toStd(sysctl(QStringLiteral("kern.hostname")));
        info["kernelVersion"] = toStd(QSysInfo::kernelVersion());
        info["memorySize"] = sysctl(QStringLiteral("hw.memsize")).toLongLong();
        info["model"] = toStd(sysctl(QStringLiteral("hw.model")));
        info["osRelease"] = toStd(sysctl(QStringLiteral("kern.osrelease")));
    }
#else
    Q_UNUSED(forUnique);
    throw std::runtime_error("Unexpected: Unsupported Platform");
#endif
    if (additionalInfo.is_object()) {
        for (const auto &[key, value] : additionalInfo.items())
            info[key] = value;
    }
    return info;
}

QString PlatformHelper::windowsTroubleshootGetId(const std::function<QString(const QStringList &)> &chooseAddress)
{
#if defined(Q_OS_WIN)
    const QString output = runTool(QStringLiteral("C:\\Windows\\System32\\netsh.exe"),
                                   {QStringLiteral("interface"), QStringLiteral("ip"), QStringLiteral("show"),
                                    QStringLiteral("address")},
                                   "Unexpected: getId Windows proc: ");
    const QStringList addresses = parseWindowsIpv4Addresses(output);
    if (addresses.isEmpty())
        return {};
    if (addresses.size() == 1)
        return addresses.first();
    return chooseAddress ? chooseAddress(addresses) : QString();
#else
    Q_UNUSED(chooseAddress);
    return {};
#endif
}

PlatformHelper::WindowsOsInfo PlatformHelper::parseWindowsOsInfo(const QString &wmicOutput)
{
    WindowsOsInfo os;
    for (const QString &line : trimmedLines(wmicOutput)) {
        if (line.startsWith(QLatin1String("SerialNumber=")))
            os.serialNumber = secondField(line, QLatin1Char('='));
        else if (line.startsWith(QLatin1String("Caption=")))
            os.caption = secondField(line, QLatin1Char('='));
        else if (line.startsWith(QLatin1String("OSArchitecture=")))
            os.osArchitecture = secondField(line, QLatin1Char('='));
    }
    return os;
}

QStringList PlatformHelper::parseWindowsIpv4Addresses(const QString &netshOutput)
{
    QStringList addresses;
    for (const QString &line : trimmedLines(netshOutput)) {
        if (!line.startsWith(QLatin1String("IP Address:")))
            continue;
        const QString address = secondField(line, QLatin1Char(':')).trimmed();
        if (address != QLatin1String("127.0.0.1"))
            addresses.append(address);
    }
    return addresses;
}

QMap<QString, QString> PlatformHelper::parseOsRelease(const QString &text)
{
    QMap<QString, QString> values;
    for (const QString &line : trimmedLines(text)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\'')))
            && value.endsWith(value.front()))
            value = value.mid(1, value.size() - 2);
        values.insert(line.left(equals), value);
    }
    return values;
}

} // namespace kestrova

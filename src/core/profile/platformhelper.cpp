/*
 * Answers which platform the build is for, how large the view is, and what the device and system
 * tools report. The platform tests are fixed at compile time, and getDeviceInfo() picks its source
 * the same way: files on Linux, tools run through runTool() on Windows and macOS. Tool output then
 * goes through trimmedLines() and the parsers, which work on text alone. The tool calls are
 * coroutines, so the event loop must run for them to finish.
 */
#include "profile/platformhelper.h"

#include <QCoro/QCoroSignal>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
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

// Takes the text between the first and second separator: "a=b=c" gives "b". A line without the
// separator gives an empty text.
QString secondField(const QString &line, QChar separator)
{
    return line.section(separator, 1, 1);
}

// The first file that opens wins, even when it is empty; the result is empty when none opens.
QString readFirstExisting(const QStringList &paths)
{
    for (const QString &path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return QString::fromUtf8(file.readAll());
    }
    return {};
}

// A missing key becomes JSON null, while a key with an empty value stays an empty string.
Json textOrNull(const QMap<QString, QString> &map, const QString &key)
{
    return map.contains(key) ? Json(toStd(map.value(key))) : Json();
}

// Resumes once the process has stopped (finished, crashed or never started) or `limit` has
// passed. The wake-up is queued, so the process is done with its own signals by then.
QCoro::Task<> waitUntilStopped(QProcess &process, std::chrono::milliseconds limit)
{
    // A process that has already stopped sends no further state change, so waiting here would last
    // the whole limit.
    if (process.state() == QProcess::NotRunning)
        co_return;
    QTimer wake;
    wake.setSingleShot(true);
    // start(0) restarts the same timer, replacing the limit, so one timeout ends the wait in
    // either case. With wake as the context object the connection ends together with this
    // coroutine's frame, and the lambda cannot outlive the timer it refers to.
    QObject::connect(&process, &QProcess::stateChanged, &wake, [&wake](QProcess::ProcessState state) {
        if (state == QProcess::NotRunning)
            wake.start(0);
    });
    wake.start(limit);
    co_await qCoro(&wake, &QTimer::timeout);
}

#if defined(Q_OS_MACOS)
QCoro::Task<QString> sysctl(QString name)
{
    QCoro::Task<QString> run = PlatformHelper::runTool(QStringLiteral("/usr/sbin/sysctl"), {QStringLiteral("-n"), name},
                                                       QStringLiteral("Unexpected: getDeviceInfo macOS proc: "));
    co_return (co_await run).trimmed();
}
#endif

// Order of preference: the given window, the focused one, the first visible top-level one. The
// result is null when the application shows no window.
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

QString PlatformHelper::documentsDirectory()
{
    // A variable that is set but empty counts as not set.
    const QString overridden = qEnvironmentVariable("KESTROVA_DATA_DIR");
    return overridden.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : overridden;
}

bool PlatformHelper::isWeb() { return false; }

// Qt defines Q_OS_LINUX on Android too, so Android has to be excluded explicitly.
bool PlatformHelper::isNativeDesktop()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS) || (defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID))
    return true;
#else
    return false;
#endif
}

// Whatever is not one of the three desktops counts as mobile.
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

bool PlatformHelper::isPhysicalDevice()
{
    if (isNativeDesktop())
        return true;
    throw std::runtime_error("Unexpected: Unsupported Platform");
}

bool PlatformHelper::isLandscape(const QWindow *window)
{
    const QWindow *top = topWindow(window);
    // Without a window getDeviceSize() finds none either and falls back to the screen. A square is
    // not landscape.
    const QSizeF size = top ? QSizeF(top->size()) : getDeviceSize();
    return size.width() > size.height();
}

// Prefers the window's size to the screen's available area. With neither, the size is invalid and
// both width and height read -1.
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

// The parameters are taken by value because the coroutine suspends, and references to a caller's
// temporaries could dangle by the time it resumes.
QCoro::Task<QString> PlatformHelper::runTool(QString program, QStringList arguments, QString failure,
                                             std::chrono::milliseconds timeLimit)
{
    QProcess process;
    process.start(program, arguments);
    co_await waitUntilStopped(process, timeLimit);
    // Still running means the limit has passed. The second wait lets the kill take effect while
    // the event loop runs; destroying a running QProcess would block until it ended. With the
    // default limit the two waits take at most about 20 seconds.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        co_await waitUntilStopped(process, timeLimit);
    }
    // Error text alone decides about failure; the exit code is not looked at.
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    if (!error.isEmpty())
        throw std::runtime_error((failure + error).toStdString());
    co_return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QCoro::Task<Json> PlatformHelper::getDeviceInfo(Json additionalInfo, bool forUnique)
{
    Json info = Json::object();
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
    info["deviceInfoPlatform"] = "linux";
    // The second path is a fallback for systems without the first. Trimming removes the line end,
    // and the id is empty when neither file can be read.
    info["machineId"] = toStd(readFirstExisting({QStringLiteral("/etc/machine-id"),
                                                 QStringLiteral("/var/lib/dbus/machine-id")})
                                  .trimmed());
    if (!forUnique) {
        const auto release = parseOsRelease(readFirstExisting({QStringLiteral("/etc/os-release"),
                                                               QStringLiteral("/usr/lib/os-release")}));
        // NAME has a default, so it is always a text, while VARIANT and VERSION may be null.
        info["name"] = toStd(release.value(QStringLiteral("NAME"), QStringLiteral("Linux")));
        info["variant"] = textOrNull(release, QStringLiteral("VARIANT"));
        info["version"] = textOrNull(release, QStringLiteral("VERSION"));
    }
#elif defined(Q_OS_WIN)
    // The list format prints one "Key=Value" line for each property, which is the form
    // parseWindowsOsInfo() reads.
    QCoro::Task<QString> run = runTool(QStringLiteral("C:\\Windows\\System32\\wbem\\WMIC.exe"),
                                       {QStringLiteral("OS"), QStringLiteral("GET"), QStringLiteral("SerialNumber,"),
                                        QStringLiteral("Caption,"), QStringLiteral("OSArchitecture"),
                                        QStringLiteral("/format:list")},
                                       QStringLiteral("Unexpected: getDeviceInfo Windows proc: "));
    const QString output = co_await run;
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
    QCoro::Task<QString> run = runTool(QStringLiteral("/usr/sbin/ioreg"),
                                       {QStringLiteral("-rd1"), QStringLiteral("-c"), QStringLiteral("IOPlatformExpertDevice")},
                                       QStringLiteral("Unexpected: getDeviceInfo macOS proc: "));
    const QString platformReport = co_await run;
    QString guid;
    for (const QString &line : trimmedLines(platformReport)) {
        // The line has the form "IOPlatformUUID" = "value". Cut at the quotes, field 0 is empty, 1
        // is the key, 2 the equals sign with its spaces, and 3 the value.
        if (line.startsWith(QLatin1String("\"IOPlatformUUID\"")))
            guid = line.section(QLatin1Char('"'), 3, 3);
    }
    info["deviceInfoPlatform"] = "macos";
    info["systemGUID"] = toStd(guid);
    if (!forUnique) {
        info["computerName"] = toStd(QSysInfo::machineHostName());
        info["hostName"] = toStd(co_await sysctl(QStringLiteral("kern.hostname")));
        info["kernelVersion"] = toStd(QSysInfo::kernelVersion());
        // Stored as a number; text that is not a number gives 0.
        info["memorySize"] = (co_await sysctl(QStringLiteral("hw.memsize"))).toLongLong();
        info["model"] = toStd(co_await sysctl(QStringLiteral("hw.model")));
        info["osRelease"] = toStd(co_await sysctl(QStringLiteral("kern.osrelease")));
    }
#else
    Q_UNUSED(forUnique);
    throw std::runtime_error("Unexpected: Unsupported Platform");
#endif
    // An entry with the same key replaces the fact found above. Anything but an object, null
    // included, is ignored.
    if (additionalInfo.is_object()) {
        for (const auto &[key, value] : additionalInfo.items())
            info[key] = value;
    }
    co_return info;
}

QCoro::Task<QString> PlatformHelper::windowsTroubleshootGetId(AddressChooser chooseAddress)
{
#if defined(Q_OS_WIN)
    QCoro::Task<QString> run = runTool(QStringLiteral("C:\\Windows\\System32\\netsh.exe"),
                                       {QStringLiteral("interface"), QStringLiteral("ip"), QStringLiteral("show"),
                                        QStringLiteral("address")},
                                       QStringLiteral("Unexpected: getId Windows proc: "));
    const QStringList addresses = parseWindowsIpv4Addresses(co_await run);
    if (addresses.isEmpty())
        co_return QString();
    if (addresses.size() == 1)
        co_return addresses.first();
    // Several addresses and no chooser give the same empty answer as no address at all.
    if (!chooseAddress)
        co_return QString();
    QCoro::Task<QString> chosen = chooseAddress(addresses);
    co_return co_await chosen;
#else
    Q_UNUSED(chooseAddress);
    co_return QString();
#endif
}

// A key that does not occur leaves its field empty. Trimming in trimmedLines() also drops the
// carriage returns of Windows line ends.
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
        // The field still carries the padding that follows the colon, hence the trim. The loopback
        // address is left out because it does not identify the machine on a network.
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
        // -1 means there is no equals sign and 0 means there is no name before it; neither line
        // yields an entry.
        if (equals <= 0)
            continue;
        // Everything after the first equals sign belongs to the value, so later ones are kept,
        // unlike in secondField().
        QString value = line.mid(equals + 1).trimmed();
        // Quotes go only as a matching pair: VERSION="12 (bookworm)" has a 15-character value, of
        // which the inner 13 remain. The size test keeps a lone quote from counting as both ends.
        if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\'')))
            && value.endsWith(value.front()))
            value = value.mid(1, value.size() - 2);
        // When a name occurs twice, the later line wins.
        values.insert(line.left(equals), value);
    }
    return values;
}

} // namespace kestrova

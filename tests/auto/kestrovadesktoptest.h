#pragma once

#include "common/json.h"
#include "document/universaldocument.h"
#include "settings/appsettings.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Shared by the tests that run the whole program from the outside, as `kestrova FILE`
// (KESTROVA_EXECUTABLE), on an X server of its own, driven by xdotool like a user.
namespace kestrova {

// The private display, the program on it and its data directory. A test class derives from
// QObject and from this; the program and then the display end with it.
class DesktopSession
{
public:
    ~DesktopSession()
    {
        for (QProcess *process : {&_app, &_xserver}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(10000)) {
                    process->kill();
                    process->waitForFinished();
                }
            }
        }
    }

protected:
    // Finds xdotool and Xvfb; false when one is missing.
    bool findTools()
    {
        _xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        _xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        return !_xdotool.isEmpty() && !_xvfb.isEmpty();
    }

    // Starts the display, one of its own so that no other window can take the clicks and keys, and
    // writes `settings` as the program's stored settings; false when either failed.
    bool setUp(const AppSettings &settings)
    {
        if (!_temp.isValid())
            return false;
        _xserver.setProcessChannelMode(QProcess::SeparateChannels);
        _xserver.start(_xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                               QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp")});
        if (!_xserver.waitForStarted(30000) || !QTest::qWaitFor([this] { return _xserver.canReadLine(); }, 30000))
            return false;
        _display = QLatin1Char(':') + QString::fromLatin1(_xserver.readLine()).trimmed();

        if (!QDir().mkpath(dataDir()))
            return false;
        SettingsStore store(dataDir(), QStringLiteral(".kestrova.db"));
        store.open();
        store.write(QStringLiteral("appSettings"), dumpJson(settings.toJson()));
        return store.flush();
    }

    // Writes `bytes` to the file `name` of the temporary directory; its path, empty when it failed.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(_temp.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? file.fileName() : QString();
    }

    // Starts the program on `file`; false when it did not start.
    bool startProgram(const QString &file)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), _display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("KESTROVA_DATA_DIR"), dataDir());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), _temp.path());
        _app.setProcessEnvironment(environment);
        _app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _app.setStandardOutputFile(QProcess::nullDevice());
        _app.start(QStringLiteral(KESTROVA_EXECUTABLE), {file});
        return _app.waitForStarted(30000);
    }

    QString dataDir() const { return _temp.filePath(QStringLiteral("data")); }
    QString tempPath(const QString &name) const { return _temp.filePath(name); }

    QByteArray log() const
    {
        QFile file(QDir(dataDir()).filePath(QStringLiteral(".kestrova.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Runs `program` on the private display; its standard output.
    QString run(const QString &program, const QStringList &arguments)
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), _display);
        tool.setProcessEnvironment(environment);
        tool.start(program, arguments);
        if (!tool.waitForFinished(30000))
            tool.kill();
        tool.waitForFinished();
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

    QString xdotool(const QStringList &arguments) { return run(_xdotool, arguments); }
    void key(const QString &keys) { xdotool({QStringLiteral("key"), keys}); }
    void type(const QString &text)
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    }

    // The program's first visible window; empty until it shows.
    QString programWindow()
    {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                        QString::number(_app.processId())})
            .section(QLatin1Char('\n'), 0, 0);
    }

    // The size of `window`; invalid, with a warning naming what xdotool said, when it has none.
    QSize windowSize(const QString &window)
    {
        const QString geometry = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("WIDTH=(\\d+)\\s+HEIGHT=(\\d+)")).match(geometry);
        if (!size.hasMatch()) {
            qWarning("no window size in: %s", qPrintable(geometry));
            return {};
        }
        return QSize(size.captured(1).toInt(), size.captured(2).toInt());
    }

    // Clicks the middle of `window`. Without a window manager keys go to the window under the pointer.
    void clickMiddle(const QString &window, const QSize &size)
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(size.width() / 2),
                 QString::number(size.height() / 2)});
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
    }

    // The first script of the document file `file` as plain text; empty while it cannot be read.
    static QString firstScriptText(const QString &file)
    {
        QFile saved(file);
        if (!saved.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = saved.readAll();
        try {
            UniversalDocument document =
                UniversalDocument::fromJsonText(std::string_view(bytes.constData(), size_t(bytes.size())));
            const QString text = document.scriptCount() > 0 ? document.script(0).plainText() : QString();
            document.close();
            return text;
        } catch (const std::exception &) {
            return {};
        }
    }

private:
    QTemporaryDir _temp;
    QString _xdotool;
    QString _xvfb;
    QProcess _xserver;
    QString _display;
    QProcess _app;
};

} // namespace kestrova

#pragma once

#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/mainwindow.h"
#include "app/navigationport.h"
#include "app/windowmanagerport.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"
#include "platform/scriptedscreenwakelock.h"
#include "prompter/promptercontroller.h"
#include "prompter/prompterpage.h"

#include <QSize>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Shared by the tests of the prompter screen through the real widgets, headless (they link kestrova_ui).
namespace kestrova {

// The program's static phase in a data directory of its own, with scripted dialogs and wake lock,
// and a main window on which the prompter opens. A test class derives from QObject and from this.
class PrompterScreenFixture
{
protected:
    PrompterPage *page() const { return qobject_cast<PrompterPage *>(_window->currentPage()); }
    static PrompterController &controller() { return ControllerRegistry::instance().find<PrompterController>(); }

    // Starts the program with the scripted ports and the test's `windowManager`.
    void startProgram(WindowManagerPort &windowManager)
    {
        qputenv("KESTROVA_DATA_DIR", _data.path().toUtf8());
        GlobalController::staticInitialize({}, QStringLiteral("main"));
        ControllerRegistry::instance().put(std::make_unique<GlobalController>());
        MiscHelper::setDialogPort(&_dialogs);
        WindowManagerPort::setInstance(&windowManager);
        ScreenWakeLock::setInstance(&_wakeLock);
    }

    void removePorts()
    {
        WindowManagerPort::setInstance(nullptr);
        ScreenWakeLock::setInstance(nullptr);
        MiscHelper::setDialogPort(nullptr);
    }

    // A main window of `size` on the editor, with the default settings.
    void openWindow(const QSize &size)
    {
        ControllerRegistry::instance().find<GlobalController>().appSettings = AppSettings::defaults();
        _window = std::make_unique<MainWindow>(GlobalController::appProfile());
        _window->resize(size);
        _window->show();
        NavigationPort::instance().toNamed(AppRoutes::editor);
    }

    void closeWindow()
    {
        NavigationPort::instance().reset();
        _window.reset();
    }

    // Opens the prompter and waits until it runs; false when it did not.
    bool openPrompter(const QString &document, const QString &fullScreenMode = QStringLiteral("no"),
                      int editorCursorOffset = -1)
    {
        PrompterController::navigate(editorCursorOffset, fullScreenMode, false, document);
        return QTest::qWaitFor([this] {
            return NavigationPort::instance().currentRoute() == AppRoutes::prompter && page()
                && controller().configureState == ConfigureStates::start && page()->scroller();
        }, 10000);
    }

    QTemporaryDir _data;
    ScriptedDialogPort _dialogs;
    ScriptedScreenWakeLock _wakeLock;
    std::unique_ptr<MainWindow> _window;
};

} // namespace kestrova

#pragma once

#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "common/json.h"
#include "files/filehelper.h"
#include "files/scriptedfilepickerport.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "misc/scripteddialogport.h"
#include "settings/appsettings.h"
#include "settings/settingsstore.h"

#include <QCoro/QCoroTask>
#include <QtTest>

#include <memory>

// Shared by the tests that drive the program's controllers headless.
namespace kestrova {

// The task's failure message, "" when it succeeds (waitFor would wait forever on a failure).
inline QCoro::Task<QString> failureOf(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what());
    }
    co_return QString();
}

inline void run(QCoro::Task<> task)
{
    const QString failure = QCoro::waitFor(failureOf(std::move(task)));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// The program as its screens see it: the static phase in `dataDir`, the global controller,
// en_US texts and the cache directory.
inline void startHeadlessProgram(const QString &dataDir)
{
    qputenv("KESTROVA_DATA_DIR", dataDir.toUtf8());
    GlobalController::staticInitialize({}, QStringLiteral("main"));
    ControllerRegistry::instance().put(std::make_unique<GlobalController>());
    AppTranslations::setCurrentLocale(QStringLiteral("en"), QStringLiteral("US"));
    FileHelper::setCacheLocation(dataDir, QStringLiteral("Kestrova"));
}

// The application settings as a fresh read of the store's file gives them.
inline AppSettings storedAppSettings()
{
    SettingsStore store(GlobalController::documentsDirectory(), GlobalController::appProfile().storageName);
    store.open();
    return AppSettings::fromJson(parseJson(store.read(QStringLiteral("appSettings")).get<std::string>()));
}

// The scripted dialog and file-picker ports, installed while the object lives.
struct ScriptedPorts
{
    ScriptedPorts()
    {
        MiscHelper::setDialogPort(&dialogs);
        FileHelper::setPickerPort(&pickers);
    }
    ~ScriptedPorts()
    {
        FileHelper::setPickerPort(nullptr);
        MiscHelper::setDialogPort(nullptr);
    }

    ScriptedDialogPort dialogs;
    ScriptedFilePickerPort pickers;
};

} // namespace kestrova

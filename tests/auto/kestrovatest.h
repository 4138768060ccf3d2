#pragma once

#include <QGuiApplication>
#include <QtTest>

#include "composition/appcomposition.h"

// QTEST_MAIN with the offscreen platform as default, so the binaries also run
// outside ctest (which sets it) without a display. Core tests need no widgets.
#define KESTROVA_CORE_TEST_MAIN(TestClass)                              \
    int main(int argc, char *argv[])                                    \
    {                                                                   \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))             \
            qputenv("QT_QPA_PLATFORM", "offscreen");                    \
        QGuiApplication app(argc, argv);                                \
        kestrova::AppComposition::install();                            \
        TestClass tc;                                                   \
        QTEST_SET_MAIN_SOURCE_PATH                                      \
        return QTest::qExec(&tc, argc, argv);                           \
    }

#pragma once

#include <QApplication>
#include <QtTest>

#include "composition/appcomposition.h"

// Widget tests: link kestrova_ui (kestrova_add_test(... LIBS kestrova_ui)).
#define KESTROVA_UI_TEST_MAIN(TestClass)                                \
    int main(int argc, char *argv[])                                    \
    {                                                                   \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))             \
            qputenv("QT_QPA_PLATFORM", "offscreen");                    \
        QApplication app(argc, argv);                                   \
        kestrova::AppComposition::install();                            \
        TestClass tc;                                                   \
        QTEST_SET_MAIN_SOURCE_PATH                                      \
        return QTest::qExec(&tc, argc, argv);                           \
    }

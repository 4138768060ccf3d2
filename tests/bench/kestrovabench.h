#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

// Google Benchmark's main with a QGuiApplication (text layout needs one) on the
// offscreen platform unless another is set.
#define KESTROVA_BENCH_MAIN()                                           \
    int main(int argc, char **argv)                                     \
    {                                                                   \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))             \
            qputenv("QT_QPA_PLATFORM", "offscreen");                    \
        QGuiApplication app(argc, argv);                                \
        benchmark::Initialize(&argc, argv);                             \
        benchmark::RunSpecifiedBenchmarks();                            \
        benchmark::Shutdown();                                          \
        return 0;                                                       \
    }

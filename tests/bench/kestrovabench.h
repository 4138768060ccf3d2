#pragma once

#include "composition/appcomposition.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QStringList>

#include <cstdint>

// Reports the figures asked of a benchmark over `bytes` of input per iteration: the
// input's size and the rate in decimal MB/s (besides the library's binary MiB/s).
inline void kestrovaReportMegabytes(benchmark::State &state, std::int64_t bytes)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes);
    state.counters["file_MB"] = double(bytes) / 1e6;
    state.counters["MB/s"] = benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// The `index`-th word of a generated speech: the prompter benchmarks' scripts read alike.
inline const QString &kestrovaSpeechWord(int index)
{
    static const QStringList vocabulary{
        QStringLiteral("the"),      QStringLiteral("presenter"), QStringLiteral("reads"),   QStringLiteral("every"),
        QStringLiteral("line"),     QStringLiteral("calmly"),    QStringLiteral("while"),   QStringLiteral("audience"),
        QStringLiteral("listens"),  QStringLiteral("to"),        QStringLiteral("a"),       QStringLiteral("story"),
        QStringLiteral("about"),    QStringLiteral("mountains"), QStringLiteral("rivers"),  QStringLiteral("and"),
        QStringLiteral("distant"),  QStringLiteral("cities"),    QStringLiteral("of"),      QStringLiteral("tomorrow")};
    return vocabulary[index * 7 % vocabulary.size()];
}

// Google Benchmark's main with a QGuiApplication (text layout needs one) on the
// offscreen platform unless another is set.
#define KESTROVA_BENCH_MAIN()                                           \
    int main(int argc, char **argv)                                     \
    {                                                                   \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))             \
            qputenv("QT_QPA_PLATFORM", "offscreen");                    \
        QGuiApplication app(argc, argv);                                \
        kestrova::AppComposition::install();                            \
        benchmark::Initialize(&argc, argv);                             \
        benchmark::RunSpecifiedBenchmarks();                            \
        benchmark::Shutdown();                                          \
        return 0;                                                       \
    }

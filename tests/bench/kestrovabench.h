#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdint>

// Reports the figures asked of a benchmark over `bytes` of input per iteration: the
// input's size and the rate in decimal MB/s (besides the library's binary MiB/s).
inline void kestrovaReportMegabytes(benchmark::State &state, std::int64_t bytes)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes);
    state.counters["file_MB"] = double(bytes) / 1e6;
    state.counters["MB/s"] = benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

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

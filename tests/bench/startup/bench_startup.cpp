// Time from process start to the editor route shown, minus the splash's fixed fade-in.
#include "app/splashcontroller.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Launches the given executable afresh in each iteration and times it from just before the launch
// until its standard output reports the editor. The fade-in is subtracted and the rest is handed
// over as manual time, so both registrations need UseManualTime.
void startUntilEditor(benchmark::State &state, const char *executable)
{
    // Shared by the iterations of one run, so later launches find whatever earlier ones left
    // there.
    QTemporaryDir dataDir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTROVA_DATA_DIR"), dataDir.path());
    environment.insert(QStringLiteral("KESTROVA_STARTUP_PROBE"), QStringLiteral("1"));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const double fadeMs = double(kestrova::SplashController::fadeInDuration.count());
    double totalMs = 0;
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        process.start(QString::fromUtf8(executable), {});
        // The console also carries the log; wait for the probe's line.
        QByteArray output;
        // Output accumulates because the line may arrive split over several reads. The 30 s limit
        // applies to each wait, not to the whole start.
        while (!output.contains("kestrova-startup: editor shown") && process.waitForReadyRead(30000))
            output += process.readAllStandardOutput();
        // Read before waiting for the exit, so shutdown is not counted.
        const qint64 elapsed = timer.nsecsElapsed();
        process.waitForFinished(10000);
        if (!output.contains("kestrova-startup: editor shown")) {
            state.SkipWithError("the application did not report the editor");
            break;
        }
        // With a 500 ms fade, 2,000,000,000 ns gives 2000 - 500 = 1500 ms, passed on as 1.5 s.
        const double netMs = elapsed / 1e6 - fadeMs;
        totalMs += netMs;
        state.SetIterationTime(netMs / 1000.0);
    }
    state.counters["net_ms"] = benchmark::Counter(totalMs / double(state.iterations()));
}

} // namespace

BENCHMARK_CAPTURE(startUntilEditor, kestrova, KESTROVA_APP)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startUntilEditor, kestrova_remote, KESTROVA_REMOTE_APP)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // No event loop is entered; the benchmark relies on QProcess's blocking waits.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The host's scroll values on their way to the controller over loopback: the delay from the
// host's frame to the controller's listener, and the stream's size while the text moves.
#include "logging/applogger.h"
#include "remote/remotemanagerservice.h"
#include "remote/remotetickvalues.h"

#include "kestrovabench.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

using namespace kestrova;

namespace {

// Two link services in one process, the host on 127.0.0.1, the controller connected to it.
struct LoopbackLink
{
    LoopbackLink()
        : output(logDir.filePath(QStringLiteral("bench.log")))
    {
        output.initialize();
        const auto loopback = []() -> QCoro::Task<RemoteServer::IdResult> {
            co_return RemoteServer::IdResult{HostIdentity{QStringLiteral("127.0.0.1"), QStringLiteral("(Unknown)")},
                                             std::nullopt};
        };
        RemoteLinkConfig config = host.config();
        config.useFreePorts(QHostAddress::LocalHost);
        host.setConfig(config);
        host.setIdLookup(loopback);
        controller.setIdLookup(loopback);
        const auto [hostId, error] = QCoro::waitFor(host.activateServer(QStringLiteral("127.0.0.1")));
        if (error || QCoro::waitFor(controller.connectClient(hostId)))
            qFatal("cannot pair on loopback");
        while (host.serverConnections().isEmpty() || host.serverConnections().first()->instanceId.isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }

    QTemporaryDir logDir;
    LoggerOutput output;
    AppLogger logger{LoggerFilter(LogLevel::error), LoggerPrinter(), &output};
    RemoteManagerService host{logger, ProfileModes::main};
    RemoteManagerService controller{logger, ProfileModes::remote};
};

double percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, std::size_t(fraction * double(samples.size())))];
}

// One iteration: the host sends the values of one frame; the controller's listener gets them.
void BM_TickValuesLatency(benchmark::State &state)
{
    LoopbackLink link;
    QElapsedTimer clock;
    clock.start();
    qint64 sentAt = 0;
    bool received = false;
    std::vector<double> latenciesMs;
    qint64 bytes = 0;
    link.controller.clientTickValuesListener = [&](bool, int, bool, double) {
        latenciesMs.push_back(double(clock.nsecsElapsed() - sentAt) / 1e6);
        received = true;
    };
    double pos = 0;
    for (auto _ : state) {
        // Speed 9 moves the text on every frame, so every frame sends a line.
        pos += 9;
        received = false;
        sentAt = clock.nsecsElapsed();
        link.host.serverSendTickValues(false, 9, true, pos);
        bytes += RemoteTickValues{false, 9, true, pos}.toLine().toUtf8().size();
        while (!received)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    link.controller.clientTickValuesListener = nullptr;
    state.counters["median_ms"] = percentile(latenciesMs, 0.5);
    state.counters["p99_ms"] = percentile(latenciesMs, 0.99);
    // At 60 frames a second, one line a frame.
    state.counters["stream_bytes_per_s"] = double(bytes) / double(state.iterations()) * 60;
}
BENCHMARK(BM_TickValuesLatency)->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace

KESTROVA_BENCH_MAIN()

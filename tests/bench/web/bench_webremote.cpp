// The web remote on loopback: a press sent on a page's WebSocket until the page sees the host's new
// state, and the host's frame moving the text until a confidence view's session gets the new place.
#include "document/universaldocument.h"
#include "logging/applogger.h"
#include "prompter/headlessscrollview.h"
#include "prompter/manualframeticker.h"
#include "prompter/promptercontroller.h"
#include "properties/properties.h"
#include "remote/remotemanagerservice.h"
#include "settings/appsettings.h"
#include "web/webprompterport.h"
#include "web/webremoteservice.h"

#include "kestrovabench.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWebSocket>

#include <algorithm>
#include <vector>

using namespace kestrova;

namespace {

// Measures two round trips through a web remote served on loopback, with host and page session in
// one process and on one event loop. LoopbackWeb builds the host, the prompter and the session,
// and each benchmark then changes something and pumps events until the JSON kept in "last" shows
// it. Nothing advances unless events are processed, so every wait is a processEvents loop. The
// latencies are gathered by hand and reported as counters beside the library's own timing.
struct BenchPort : WebPrompterPort
{
    PrompterController *open = nullptr;
    PrompterController *prompter() const override { return open; }
    bool startPrompter() override { return false; }
};

// A host on 127.0.0.1 with a standalone prompter of a long script and one page session.
struct LoopbackWeb
{
    explicit LoopbackWeb(bool view)
        : output(logDir.filePath(QStringLiteral("bench.log")))
    {
        output.initialize();
        auto document = std::make_unique<UniversalDocument>(UniversalDocument::empty(Properties::settingsDefaults()));
        QString text;
        // Every twelfth word ends a line (i = 11, 23, ...), so 4000 words give 333 line breaks.
        // Word 3999 is followed by a space, and the insert below adds the closing newline.
        for (int i = 0; i < 4000; ++i)
            text += kestrovaSpeechWord(i) + (i % 12 == 11 ? u'\n' : u' ');
        document->addScript(QString::fromStdString(
            dumpJson(Json::array({Json{{"insert", (text + u'\n').toStdString()}}}))));
        document->setActiveScriptIndex(0);
        const ActionAssignments assignments = AppSettings::defaultActionAssignments();
        // The lambda holds its own copy of the assignments, because the controller outlives this
        // constructor's local.
        prompter = std::make_unique<PrompterController>(
            std::move(document), [assignments](PrompterActions action) { return assignments.value(action); },
            PrompterModes::standAlone, -1, FullScreenMode::no);
        prompter->setLocalViewSize(QSizeF(1920, 1080));
        scrollView.setViewportHeight(1080);
        prompter->setScrollView(&scrollView);
        prompter->setTicker(&ticker);
        prompter->setupScript(0, std::nullopt);
        prompter->configureState = ConfigureStates::start;

        RemoteLinkConfig config = host.config();
        config.useFreePorts(QHostAddress::LocalHost);
        host.setConfig(config);
        host.setIdLookup([]() -> QCoro::Task<RemoteServer::IdResult> {
            co_return RemoteServer::IdResult{HostIdentity{QStringLiteral("127.0.0.1"), QStringLiteral("(Unknown)")},
                                             std::nullopt};
        });
        auto port = std::make_unique<BenchPort>();
        // The port borrows the controller without owning it, so the prompter must outlive the web
        // service that takes the port.
        port->open = prompter.get();
        web = std::make_unique<WebRemoteService>(host, std::move(port));
        // waitFor runs the event loop until activation finishes, so the host id is known before
        // the URL is built.
        const auto [hostId, error] = QCoro::waitFor(host.activateServer(QStringLiteral("127.0.0.1")));
        if (error)
            qFatal("cannot activate on loopback");
        session.open(QUrl(QStringLiteral("ws://%1/ws?token=%2%3")
                              .arg(hostId, QString::fromLatin1(web->token()), view ? QStringLiteral("&view=1") : "")));
        // Connecting after open() misses nothing: messages are delivered only from the event loop,
        // which has not run in between.
        QObject::connect(&session, &QWebSocket::textMessageReceived, &session, [this](const QString &message) {
            const Json json = parseJson(message);
            if (json["type"] == "state")
                last = json;
        });
        // "last" stays null until the first state message, so the constructor returns only with a
        // connected session and a baseline to compare against.
        while (last.is_null())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }

    ~LoopbackWeb()
    {
        session.close();
        // The web service goes while the host and prompter it was built on still exist, and before
        // the host is deactivated.
        web.reset();
        host.deactivateServer();
    }

    QTemporaryDir logDir;
    LoggerOutput output;
    AppLogger logger{LoggerFilter(LogLevel::error), LoggerPrinter(), &output};
    // The scroll view and ticker are declared before the prompter, which is given their addresses,
    // so they are destroyed after it.
    HeadlessScrollView scrollView{1080};
    ManualFrameTicker ticker;
    std::unique_ptr<PrompterController> prompter;
    RemoteManagerService host{logger, ProfileModes::main};
    std::unique_ptr<WebRemoteService> web;
    QWebSocket session;
    Json last;
};

// Takes a copy so that sorting leaves the caller's order alone. The index is fraction times size,
// rounded down and capped at the last sample: 1000 samples at 0.99 read index 990. The samples
// must not be empty, or size() - 1 wraps around.
double percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, std::size_t(fraction * double(samples.size())))];
}

void report(benchmark::State &state, const std::vector<double> &latenciesMs)
{
    state.counters["median_ms"] = percentile(latenciesMs, 0.5);
    state.counters["p99_ms"] = percentile(latenciesMs, 0.99);
}

// One iteration: the page presses pause (or play); the page's session shows the host's new state.
void BM_WebPressToHostState(benchmark::State &state)
{
    LoopbackWeb web(false);
    QElapsedTimer clock;
    clock.start();
    std::vector<double> latenciesMs;
    for (auto _ : state) {
        const bool wasPaused = web.prompter->scriptState().isPaused;
        const qint64 sentAt = clock.nsecsElapsed();
        web.session.sendTextMessage(QStringLiteral(R"({"action":"togglePause"})"));
        // The press toggles, so the page has caught up once its value differs from the one read
        // before sending. That also leaves both sides equal for the next iteration.
        while (web.last["isPaused"] == wasPaused)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        latenciesMs.push_back(double(clock.nsecsElapsed() - sentAt) / 1e6);
    }
    report(state, latenciesMs);
}
BENCHMARK(BM_WebPressToHostState)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// One iteration: a host frame moves the text; the view's session gets the new place.
void BM_HostFrameToView(benchmark::State &state)
{
    LoopbackWeb web(true);
    QElapsedTimer clock;
    clock.start();
    std::vector<double> latenciesMs;
    double pos = 0;
    for (auto _ : state) {
        // The host's frames come at the display's rate, out of step with the web's own timer.
        const qint64 until = clock.nsecsElapsed() + 16'666'667;
        // This pacing runs inside the timed loop, so the library's time per iteration includes
        // about 16.7 ms of it. The counters leave it out, as their clock starts at frameAt.
        while (clock.nsecsElapsed() < until)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // Each frame needs a place not seen before, or the wait below would end at once. Whole
        // multiples of 9 are exact as doubles, so the comparison with the JSON number can be
        // exact.
        pos += 9;
        // What a frame does: the new place, then the view moved to it.
        web.prompter->scriptState().pos = pos;
        web.prompter->jumpToPosition(pos);
        const double moved = pos;
        const qint64 frameAt = clock.nsecsElapsed();
        while (web.last["pos"] != moved)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        latenciesMs.push_back(double(clock.nsecsElapsed() - frameAt) / 1e6);
    }
    report(state, latenciesMs);
}
// 600 frames of 9 move the text to 5400 in all.
BENCHMARK(BM_HostFrameToView)->Iterations(600)->Unit(benchmark::kMicrosecond);

} // namespace

KESTROVA_BENCH_MAIN()

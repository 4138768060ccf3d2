// The prompter screen scrolling a long script on a software-rastered X display (Xvfb):
// per-frame work (the tick and the painting it causes), frames missed against the display
// rate, and the process's CPU share; once more while following a voice (espeak-ng reading the
// script's opening, played in real time as the microphone). Starts its own Xvfb.
#include "kestrovabench.h"

#include "app/approutes.h"
#include "app/controllerregistry.h"
#include "app/globalcontroller.h"
#include "app/mainwindow.h"
#include "app/navigationport.h"
#include "common/json.h"
#include "document/universaldocument.h"
#include "prompter/displayframeticker.h"
#include "prompter/promptercontroller.h"
#include "prompter/prompterlineview.h"
#include "prompter/prompterpage.h"
#include "prompter/prompterscroller.h"
#include "properties/properties.h"
#include "voice/voicefollowswitch.h"
#include "voice/voicemodel.h"
#include "voice/wavfileaudiosource.h"
#include "voice/wavreader.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace kestrova;

namespace {

constexpr int scrollSeconds = 20;
constexpr int wordCount = 10000;
constexpr double fontSize = 64;
constexpr int speedIndex = 9;
// Read for longer than the scroll lasts, so that the voice never runs out.
constexpr int spokenWords = 120;
// Loading the speech model is not part of a frame.
constexpr int followSettleMs = 3000;

// The processor time the calling thread has used, in nanoseconds.
qint64 threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Times every event the application delivers at the outermost level: the work this
// process does on its event loop, whatever causes it. Wall time counts what the thread waits
// for (the X server, or a processor another process holds) as well; processor time does not.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (_depth++ > 0) {
            const bool result = QApplication::notify(receiver, event);
            --_depth;
            return result;
        }
        QElapsedTimer timer;
        timer.start();
        const qint64 cpuBefore = threadCpuNanoseconds();
        const bool result = QApplication::notify(receiver, event);
        busyNanoseconds += timer.nsecsElapsed();
        busyCpuNanoseconds += threadCpuNanoseconds() - cpuBefore;
        --_depth;
        return result;
    }

    qint64 busyNanoseconds = 0;
    qint64 busyCpuNanoseconds = 0;

private:
    int _depth = 0;
};

// A document with one script of `words` words in paragraphs of 60, at `fontSize` pixels.
QString documentText(int words, bool mirrored)
{
    QString text;
    for (int i = 0; i < words; ++i) {
        text += kestrovaSpeechWord(i);
        text += (i + 1) % 60 == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    text += QLatin1Char('\n');
    auto document = UniversalDocument::empty(Properties::settingsDefaults());
    UniversalScript &script =
        document.addScript(dumpJsonQ(Json::array({Json{{"insert", text.toStdString()}}})), QStringLiteral("Speech"));
    script.properties()->setPrompterFontSize(fontSize);
    script.properties()->setPrompterReverseTextOnController(mirrored);
    document.setActiveScriptIndex(0);
    const QString json = dumpJsonQ(document.toJson());
    document.close();
    return json;
}

// The script's first `words` words read by espeak-ng at 160 words a minute, 16 kHz mono; empty
// when espeak-ng cannot be run.
std::vector<std::int16_t> spokenOpening(int words)
{
    QStringList text;
    for (int i = 0; i < words; ++i)
        text << kestrovaSpeechWord(i);
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"),
                                               QStringLiteral("160"), QStringLiteral("--stdout"), text.join(u' ')});
    if (!espeak.waitForFinished(60000) || espeak.exitStatus() != QProcess::NormalExit || espeak.exitCode() != 0)
        return {};
    try {
        return WavReader::decode(espeak.readAllStandardOutput());
    } catch (const std::exception &) {
        return {};
    }
}

// Runs the event loop for `ms` milliseconds.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds or `ms` milliseconds have passed; whether it holds.
template <typename Predicate>
bool runUntil(Predicate done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = std::min(values.size() - 1, size_t(share * double(values.size())));
    return values[index];
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void scrollPrompter(benchmark::State &state, QSize windowSize, bool mirrored, bool following)
{
    auto &app = *static_cast<TimedApplication *>(QCoreApplication::instance());
    MainWindow window(GlobalController::appProfile());
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setGeometry(QRect(QPoint(0, 0), windowSize));
    window.show();
    NavigationPort::instance().toNamed(AppRoutes::editor);
    PrompterController::navigate(-1, QStringLiteral("no"), false, documentText(wordCount, mirrored));
    const auto page = [&window] { return qobject_cast<PrompterPage *>(window.currentPage()); };
    const auto controller = [] { return &ControllerRegistry::instance().find<PrompterController>(); };
    const bool started = runUntil([&] {
        return NavigationPort::instance().currentRoute() == AppRoutes::prompter && page()
            && controller()->configureState == ConfigureStates::start && page()->scroller();
    }, 60000);
    std::vector<std::int16_t> speech;
    if (following && VoiceModel::find())
        speech = spokenOpening(spokenWords);
    const char *problem = !started                    ? "the prompter did not start"
                          : following && speech.empty() ? "espeak-ng or the speech model is not installed"
                                                        : nullptr;
    if (problem) {
        state.SkipWithError(problem);
        for (auto _ : state) {
        }
        if (started)
            controller()->handleInput(PrompterController::_getDefaultCloseCommand());
        return;
    }
    PrompterController &prompter = *controller();
    if (following) {
        VoiceFollowSwitch::setSourceFactory([&speech](const QByteArray &) -> std::unique_ptr<AudioSource> {
            return std::make_unique<WavFileAudioSource>(speech);
        });
        VoiceFollowSwitch::of(prompter).setOn(true);
        runFor(followSettleMs);
    }
    PrompterLineView *lineView = page()->scroller()->lineView();
    const double period = page()->ticker()->refreshPeriod();

    // Frames are the progress-indicator updates each tick makes; paints are counted apart
    // so that a tick whose picture never reaches the screen shows.
    std::vector<double> frameStarts;
    std::vector<double> frameWork;
    std::vector<double> frameCpu;
    QElapsedTimer clock;
    qint64 busyAtFrame = 0;
    qint64 cpuAtFrame = 0;
    QObject frameContext;
    QObject::connect(&prompter, &BaseController::updated, &frameContext, [&](const QStringList &groups) {
        if (!groups.contains(PrompterController::widgetIdProgressIndicatorDirty) || !clock.isValid())
            return;
        frameStarts.push_back(clock.nsecsElapsed() / 1e6);
        if (frameStarts.size() > 1) {
            frameWork.push_back((app.busyNanoseconds - busyAtFrame) / 1e6);
            frameCpu.push_back((app.busyCpuNanoseconds - cpuAtFrame) / 1e6);
        }
        busyAtFrame = app.busyNanoseconds;
        cpuAtFrame = app.busyCpuNanoseconds;
    });
    int paints = 0;
    class PaintCounter : public QObject
    {
    public:
        explicit PaintCounter(int &count) : _count(count) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++_count;
            return false;
        }

    private:
        int &_count;
    } paintCounter(paints);
    lineView->installEventFilter(&paintCounter);

    // Let the first pictures settle, then scroll.
    runFor(500);
    ScriptState &script = prompter.scriptState();
    script.isPaused = false;
    script.isMoveDownward = true;
    script.speedIndex = speedIndex;
    double cpu = 0;
    for (auto _ : state) {
        const double cpuBefore = cpuSeconds();
        clock.start();
        runFor(scrollSeconds * 1000);
        const double elapsed = clock.nsecsElapsed() / 1e9;
        cpu = (cpuSeconds() - cpuBefore) / elapsed;
        state.SetIterationTime(elapsed);
    }
    lineView->removeEventFilter(&paintCounter);
    QObject::disconnect(&prompter, nullptr, &frameContext, nullptr);

    const double seconds = frameStarts.empty() ? 0 : (frameStarts.back() - frameStarts.front()) / 1000;
    int missed = 0;
    int missedWhileBusy = 0;
    for (size_t i = 1; i < frameStarts.size(); ++i) {
        const double gap = frameStarts[i] - frameStarts[i - 1];
        if (gap < 1.5 * period)
            continue;
        const int lost = int(gap / period + 0.5) - 1;
        missed += lost;
        // The work between those ticks overran the frame: the miss is ours.
        if (frameWork[i - 1] > period)
            missedWhileBusy += lost;
    }
    state.counters["refresh_Hz"] = 1000.0 / period;
    state.counters["frames"] = double(frameStarts.size());
    state.counters["expected"] = seconds * 1000.0 / period + 1;
    state.counters["missed"] = missed;
    state.counters["missed_ours"] = missedWhileBusy;
    state.counters["paints"] = paints;
    state.counters["work_med_ms"] = percentile(frameWork, 0.5);
    state.counters["work_p99_ms"] = percentile(frameWork, 0.99);
    state.counters["work_max_ms"] = percentile(frameWork, 1.0);
    state.counters["work_cpu_med_ms"] = percentile(frameCpu, 0.5);
    state.counters["work_cpu_p99_ms"] = percentile(frameCpu, 0.99);
    state.counters["cpu_pct"] = cpu * 100;
    state.counters["scrolled_px"] = script.pos;
    if (following) {
        state.counters["following"] = VoiceFollowSwitch::of(prompter).isOn();
        VoiceFollowSwitch::of(prompter).setOn(false);
        VoiceFollowSwitch::setSourceFactory({});
    }

    prompter.handleInput(PrompterController::_getDefaultCloseCommand());
    runUntil([] { return NavigationPort::instance().currentRoute() != AppRoutes::prompter; }, 10000);
}

BENCHMARK_CAPTURE(scrollPrompter, 1080p, QSize(1920, 1080), false, false)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(scrollPrompter, 1080p_mirrored, QSize(1920, 1080), true, false)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(scrollPrompter, 4k, QSize(3840, 2160), false, false)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(scrollPrompter, 1080p_following, QSize(1920, 1080), false, true)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// A fresh Xvfb screen large enough for 4K, for the length of the run. It stands in for a display
// server, whose copy of each frame a real machine makes on its graphics hardware. Xvfb makes it
// on the processor, and the kernel wakes a socket's reader on the writer's core: run as a batch
// task, the server waits for that core instead of preempting the main thread inside the flush
// that hands the frame over, where its copy would count as the frame's work.
class XvfbServer
{
public:
    XvfbServer()
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            fail("cannot make a pipe");
        _pid = fork();
        if (_pid < 0)
            fail("cannot start Xvfb");
        if (_pid == 0) {
            close(pipeFds[0]);
            // Also when the benchmark exits without running its destructors.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const sched_param batch{};
            sched_setscheduler(0, SCHED_BATCH, &batch);
            const std::string fd = std::to_string(pipeFds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "3840x2160x24", "-nolisten", "tcp",
                   static_cast<char *>(nullptr));
            std::perror("bench_prompterscreen: Xvfb");
            _exit(127);
        }
        close(pipeFds[1]);
        // Xvfb writes the display number it took once it accepts clients.
        std::string number;
        char c = 0;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeFds[0]);
        if (number.empty())
            fail("Xvfb did not start");
        setenv("DISPLAY", (":" + number).c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }

    ~XvfbServer()
    {
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
    }

    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

private:
    [[noreturn]] static void fail(const char *what)
    {
        std::fprintf(stderr, "bench_prompterscreen: %s\n", what);
        std::exit(1);
    }

    pid_t _pid = -1;
};

} // namespace

int main(int argc, char **argv)
{
    const XvfbServer xvfb;
    TimedApplication app(argc, argv);
    QTemporaryDir data;
    if (qEnvironmentVariableIsEmpty("KESTROVA_DATA_DIR"))
        qputenv("KESTROVA_DATA_DIR", data.path().toUtf8());
    GlobalController::staticInitialize({}, QStringLiteral("main"));
    AppComposition::install();
    ControllerRegistry::instance().put(std::make_unique<GlobalController>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

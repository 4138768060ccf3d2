// Cost of laying a script out and of one frame of the scroll engine.
#include "command/keyboardinputcommand.h"
#include "common/json.h"
#include "document/bookmarkembed.h"
#include "document/universaldocument.h"
#include "prompter/headlessscrollview.h"
#include "prompter/manualframeticker.h"
#include "prompter/promptercontroller.h"
#include "prompter/promptertextstyle.h"
#include "properties/properties.h"

#include "kestrovabench.h"

#include <QFile>
#include <QTextLayout>

#include <algorithm>
#include <memory>

using namespace kestrova;

namespace {

const KeyboardInputCommand spaceKey(32, false, false, false);

// A script of `words` words in paragraphs of 60, with a bold run and a bookmark line
// every ten paragraphs, like a long speech.
Json generatedContent(int words)
{
    Json content = Json::array();
    QString paragraph;
    int paragraphs = 0;
    for (int i = 0; i < words; ++i) {
        paragraph += kestrovaSpeechWord(i);
        const bool endOfParagraph = (i + 1) % 60 == 0 || i + 1 == words;
        if (!endOfParagraph) {
            paragraph += QLatin1Char(' ');
            continue;
        }
        content.push_back(Json{{"insert", paragraph.toStdString()}});
        content.push_back(Json{{"insert", " in bold"}, {"attributes", Json{{"bold", true}}}});
        content.push_back(Json{{"insert", "\n"}});
        paragraph.clear();
        if (++paragraphs % 10 == 0) {
            const QString data = BookmarkEmbed::data(QStringLiteral("Chapter %1").arg(paragraphs / 10), std::nullopt);
            content.push_back(Json{{"insert", Json{{"bookmark", data.toStdString()}}}});
            content.push_back(Json{{"insert", "\n"}});
        }
    }
    return content;
}

std::unique_ptr<PrompterController> makePrompter(const Json &content)
{
    auto document = std::make_unique<UniversalDocument>(UniversalDocument::empty(Properties::settingsDefaults()));
    document->addScript(dumpJsonQ(content));
    document->setActiveScriptIndex(0);
    auto assigned = [](PrompterActions action) {
        return action == PrompterActions::togglePause ? QList<BaseCommand>{spaceKey} : QList<BaseCommand>{};
    };
    auto controller = std::make_unique<PrompterController>(std::move(document), assigned, PrompterModes::standAlone,
                                                           -1, FullScreenMode::no);
    controller->setLocalViewSize(QSizeF(1920, 1080));
    return controller;
}

std::unique_ptr<PrompterController> makePrompter(int words)
{
    return makePrompter(generatedContent(words));
}

// The process's peak resident memory in MiB since the last reset (Linux; 0 elsewhere).
double peakResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

void resetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

void BM_SetupScript(benchmark::State &state)
{
    const auto controller = makePrompter(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(controller->setupScript(0, std::nullopt));
    state.counters["lines"] = double(controller->lines.size());
}
BENCHMARK(BM_SetupScript)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One frame while scrolling, on a display that ticks at 60 Hz.
void BM_OnTick(benchmark::State &state)
{
    const auto controller = makePrompter(int(state.range(0)));
    controller->setClock([microseconds = qint64(0)]() mutable { return microseconds += 16667; });
    HeadlessScrollView view(1080);
    ManualFrameTicker ticker;
    controller->setScrollView(&view);
    controller->setTicker(&ticker);
    controller->setupScript(0, std::nullopt);
    controller->configureState = ConfigureStates::start;
    ticker.start();
    for (auto _ : state) {
        ticker.advance();
        // Keep scrolling: the end of the script would otherwise stop the text.
        ScriptState &scrolling = controller->scriptState();
        if (scrolling.speedIndex == 0)
            scrolling.speedIndex = 1;
        if (scrolling.pos > controller->allLinesHeight() - 2000)
            scrolling.pos = 0;
    }
}
BENCHMARK(BM_OnTick)->Arg(1000)->Arg(100000)->Unit(benchmark::kNanosecond);

// A script of empty lines, laid out and its set-up result written as a host sends it: the peak
// memory and the answer's size per line stay small.
void BM_SetupEmptyLines(benchmark::State &state)
{
    const int count = int(state.range(0));
    double answerBytes = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto controller = makePrompter(Json::array({Json{{"insert", std::string(size_t(count), '\n')}}}));
        resetPeakResident();
        const double before = peakResidentMiB();
        state.ResumeTiming();
        answerBytes = double(dumpJson(controller->setupScript(0, std::nullopt)).size());
        peak = std::max(peak, peakResidentMiB() - before);
    }
    state.counters["answerMiB"] = answerBytes / (1024 * 1024);
    state.counters["peakGrowthMiB"] = peak;
}
BENCHMARK(BM_SetupEmptyLines)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One line holding a single word without a break opportunity, wrapped over many sub-lines:
// characters per second stay flat as the word grows.
void BM_LayoutUnbrokenWord(benchmark::State &state)
{
    const PrompterTextStyle style(QStringLiteral("Roboto"), 64, Qt::white, 0);
    const PrompterParagraph paragraph{QString(qsizetype(state.range(0)), u'w'), {}, Qt::AlignLeft};
    qsizetype subLines = 0;
    for (auto _ : state) {
        QTextLayout layout;
        subLines = style.layoutParagraph(layout, paragraph, 1500).endOffsets.size();
    }
    state.counters["subLines"] = double(subLines);
    state.counters["chars/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LayoutUnbrokenWord)->Arg(10000)->Arg(100000)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// The input map lookup a key press makes.
void BM_InputLookup(benchmark::State &state)
{
    const auto controller = makePrompter(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(controller->inputMap.find(spaceKey));
}
BENCHMARK(BM_InputLookup)->Arg(1000)->Unit(benchmark::kNanosecond);

} // namespace

KESTROVA_BENCH_MAIN()

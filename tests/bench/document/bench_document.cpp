// Opening and writing back a large native document (about 10 MB): many
// scripts with mixed formatting, aligned lines and bookmarks.
#include "document/bookmarkembed.h"
#include "document/universaldocument.h"

#include "kestrovabench.h"

#include <cstdlib>
#include <iostream>

using namespace kestrova;

namespace {

// A lower bound for the written JSON, 10,485,760 bytes; the document ends somewhat above it.
constexpr std::size_t targetBytes = 10 * 1024 * 1024;
constexpr int linesPerScript = 400;

// Builds one script as a list of inserts. The result depends on the variant alone, so runs are
// comparable, and different variants give different text.
Json generatedContent(int variant)
{
    static const char *const words[] = {"the", "presenter", "reads", "every", "line", "slowly", "and", "clearly",
                                        "while", "scrolling", "text", "moves", "upward", "on", "screen", "é€"};
    Json content = Json::array();
    // For variant 1 and i = 2 the index is (7 + 26) % 16 = 1, "presenter". As 13 and 16 share no
    // factor, eight consecutive values of i pick eight different words.
    auto word = [&](int i) { return std::string(words[(variant * 7 + i * 13) % 16]); };
    for (int line = 0; line < linesPerScript; ++line) {
        const int k = variant + line;
        if (line % 50 == 25) {
            const auto shortcut = line % 100 == 25 ? std::optional<KeyboardInputCommand>(KeyboardInputCommand(0x61 + k % 26, true, false, false))
                                                   : std::nullopt;
            content.push_back({{"insert", {{"bookmark", toStd(BookmarkEmbed::data(QStringLiteral("Mark %1").arg(line), shortcut))}}}});
            content.push_back({{"insert", "\n"}});
            continue;
        }
        std::string plain;
        for (int i = 0; i < 8; ++i)
            plain += word(k + i) + ' ';
        content.push_back({{"insert", plain}});
        switch (k % 4) {
        case 0: content.push_back({{"insert", word(k) + " bold"}, {"attributes", {{"bold", true}}}}); break;
        case 1: content.push_back({{"insert", word(k)}, {"attributes", {{"italic", true}, {"color", "#ff0000"}}}}); break;
        case 2: content.push_back({{"insert", word(k)}, {"attributes", {{"underline", true}}}}); break;
        default: content.push_back({{"insert", word(k)}, {"attributes", {{"bold", true}, {"background", "#ffff00"}}}}); break;
        }
        content.push_back({{"insert", " " + word(k + 3) + " " + word(k + 5)}});
        // Alignment belongs to the line, so it is set on the newline that ends it and not on the
        // text. One line in five is centred.
        if (k % 5 == 0)
            content.push_back({{"insert", "\n"}, {"attributes", {{"align", "center"}}}});
        else
            content.push_back({{"insert", "\n"}});
    }
    return content;
}

// The text is built at the first call and shared by both benchmarks, which must call this before
// their timed loops.
const std::string &documentText()
{
    static const std::string text = [] {
        UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
        std::string written;
        for (int variant = 0; written.size() < targetBytes; ++variant) {
            document.addScript(dumpJsonQ(generatedContent(variant)));
            // Serialising is costly, so the size is checked after each 16 scripts. Until then
            // `written` keeps its former size and the loop goes on.
            if (variant % 16 == 15)
                written = dumpJson(document.toJson());
        }
        document.setActiveScriptIndex(0);
        // Written again because the active script has changed since the last size check.
        written = dumpJson(document.toJson());
        // The benchmark is only meaningful when the round trip is exact.
        if (dumpJson(UniversalDocument::fromJsonText(written).toJson()) != written) {
            std::cerr << "round trip changed the document\n";
            std::abort();
        }
        std::cerr << "document: " << written.size() << " bytes, " << document.scriptCount() << " scripts\n";
        return written;
    }();
    return text;
}

void BM_OpenDocument(benchmark::State &state)
{
    const std::string &text = documentText();
    for (auto _ : state) {
        UniversalDocument document = UniversalDocument::fromJsonText(text);
        benchmark::DoNotOptimize(document.scriptCount());
    }
    kestrovaReportMegabytes(state, int64_t(text.size()));
}

// The document is parsed once before the loop, so the time covers building the JSON and dumping it
// to text.
void BM_WriteDocument(benchmark::State &state)
{
    const std::string &text = documentText();
    const UniversalDocument document = UniversalDocument::fromJsonText(text);
    for (auto _ : state) {
        // A fresh string per iteration includes its allocation in the measured cost.
        const std::string written = dumpJson(document.toJson());
        benchmark::DoNotOptimize(written.data());
    }
    kestrovaReportMegabytes(state, int64_t(text.size()));
}

} // namespace

BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond)->MinTime(3.0);

KESTROVA_BENCH_MAIN()

// Import speed of generated 5 MB RTF and DOCX files (target: at least 10 MB/s each).
#include "formats/docxhelper.h"
#include "formats/rtfhelper.h"

#include "kestrovabench.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

using namespace kestrova;

namespace {

constexpr qsizetype targetSize = 5 * 1000 * 1000;

// Deterministic words: mostly ASCII, some accented and non-Latin, as real scripts are.
class Words
{
public:
    QString next()
    {
        static const QStringList vocabulary{"the", "presenter", "reads", "lines", "from", "a", "teleprompter",
                                            "while", "looking", "straight", "into", "camera", "café", "naïve",
                                            "Grüße", "время", "テキスト", "speech", "audience", "pause", "and",
                                            "slowly", "continues", "with", "next", "paragraph", "of", "script"};
        _state = _state * 6364136223846793005ULL + 1442695040888963407ULL;
        return vocabulary[int((_state >> 33) % uint64_t(vocabulary.size()))];
    }

    QString line()
    {
        QString text;
        const int count = 8 + int(_state >> 60);
        for (int i = 0; i < count; ++i) {
            if (i)
                text += u' ';
            text += next();
        }
        return text;
    }

private:
    uint64_t _state = 42;
};

// An RTF as office suites write it: tables and styles up front, formatting words, \u escapes.
QByteArray generateRtf()
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff3\\adeflang1025{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}"
                     "{\\f1\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
                     "{\\stylesheet{\\s0\\snext0\\ltrch\\f0\\fs24 Normal;}}{\\*\\generator bench;}"
                     "{\\info{\\creatim\\yr2026\\mo1\\dy1}}\\paperw11906\\paperh16838\n";
    Words words;
    int paragraph = 0;
    while (rtf.size() < targetSize) {
        QStringList lines;
        for (int i = 0; i < 20; ++i)
            lines.append(words.line());
        QByteArray block = RtfHelper::writeDocumentData(lines).toUtf8();
        // Drop the writer's header and closing brace; add the formatting an office suite writes.
        block = block.mid(block.indexOf('\n') + 1);
        block.chop(1);
        block.replace("\\par\n", "\\par\n\\pard\\plain\\s0\\ltrpar\\f0\\fs24\\cf1{\\b\\i0 }");
        rtf += "{\\pard\\plain\\ql\\li" + QByteArray::number(paragraph++ % 720) + ' ' + block + "}\n";
    }
    return rtf + '}';
}

QByteArray generateDocx()
{
    Words words;
    QStringList lines;
    for (int i = 0; i < 20000; ++i)
        lines.append(words.line());
    // Scale the sample to the target size, then top up if compression was kinder than estimated.
    const qsizetype sampleSize = DocxHelper::writeDocumentData(lines).size();
    const qsizetype wanted = lines.size() * targetSize / sampleSize + 1;
    QByteArray docx;
    while (docx.size() < targetSize) {
        while (lines.size() < wanted || (!docx.isEmpty() && lines.size() % 20000 != 0))
            lines.append(words.line());
        docx = DocxHelper::writeDocumentData(lines);
    }
    return docx;
}

void BM_ImportRtf(benchmark::State &state)
{
    static const QByteArray rtf = generateRtf();
    for (auto _ : state) {
        const QString content = RtfHelper::getDocumentData(QString::fromUtf8(rtf));
        benchmark::DoNotOptimize(content.size());
    }
    kestrovaReportMegabytes(state, rtf.size());
}

void BM_ImportDocx(benchmark::State &state)
{
    static const QByteArray docx = generateDocx();
    for (auto _ : state) {
        const QString content = DocxHelper::getDocumentDataFromBytes(docx);
        benchmark::DoNotOptimize(content.size());
    }
    kestrovaReportMegabytes(state, docx.size());
}

} // namespace

BENCHMARK(BM_ImportRtf)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ImportDocx)->Unit(benchmark::kMillisecond)->MinTime(2.0);

KESTROVA_BENCH_MAIN()

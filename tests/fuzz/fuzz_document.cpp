// Native documents from outside: opened files and documents received from a peer.
#include "document/bookmarkembed.h"
#include "document/embedformat.h"
#include "document/universaldocument.h"

#include <QGuiApplication>
#include <QTextBlock>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

using namespace kestrova;

namespace {

// Each text insert's characters, each embed one U+FFFC.
QString deltaText(const Json &content)
{
    QString text;
    for (const Json &operation : content) {
        const Json &insert = operation["insert"];
        // An insert that is not a string counts as one character whatever it holds, so "ab"
        // followed by an embed gives three.
        text += insert.is_string() ? fromStd(insert.get<std::string>()) : QString(QChar::ObjectReplacementCharacter);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // A platform already chosen in the environment is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, so the one application object outlives this call and serves every input that
    // follows.
    static QGuiApplication app(*argc, *argv);
    return 0;
}

// A runtime_error counts as a proper refusal of bad input, while a broken round trip or lost text
// aborts so that the fuzzer records it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        const Json json = parseJson(std::string_view(reinterpret_cast<const char *>(data), size));
        UniversalDocument document = UniversalDocument::fromJson(json);
        // What we write reads back and writes again to the same text.
        const std::string written = dumpJson(document.toJson());
        UniversalDocument again = UniversalDocument::fromJson(parseJson(written));
        // Compares the two writings rather than the input, since reading may normalise what came
        // from outside.
        if (dumpJson(again.toJson()) != written)
            std::abort();
        for (std::size_t i = 0; i < document.scripts().size(); ++i) {
            // Checked against the input JSON, not the rewritten one, so text dropped on first
            // reading shows. Qt's characterCount includes the last block's separator: "ab" and its
            // newline must count 3 both ways.
            const auto &script = document.scripts()[i];
            // The text of the content, every character kept.
            if (script->plainText() != deltaText(json["scripts"][i]["document"])
                || script->plainText().size() != script->document()->characterCount())
                std::abort();
            for (QTextBlock block = script->document()->begin(); block.isValid(); block = block.next()) {
                // Embeds are found by their fragment's character format. The title is discarded,
                // as only getting through arbitrary embed data matters here.
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat format = it.fragment().charFormat();
                    if (EmbedFormat::isEmbed(format)) {
                        (void)BookmarkEmbed::formatTitle(EmbedFormat::data(format));
                    }
                }
            }
        }
        document.close();
    } catch (const std::runtime_error &) {
    }
    return 0;
}

/*
 * Follows a recorded reading of a script and prints one JSON line for each move of the place in
 * the text. Options, document and audio are all loaded before the follower is created, so an
 * exception from any of them returns 2 with no result lines printed. The samples are then handed
 * over in a single call.
 */
#include "toolcommandregistry.h"

#include "document/universaldocument.h"
#include "formats/scriptconverter.h"
#include "voice/audioconverter.h"
#include "voice/voicefollower.h"
#include "voice/wavreader.h"

#include <QFileInfo>

#include <cmath>
#include <optional>
#include <stdexcept>

using namespace kestrova;

namespace {

// Has to stay above the registrar, which reads it during static initialisation; objects in one
// source file are initialised in the order they are defined.
const QString usage = QStringLiteral("follow --document FILE [--script N] --audio SPEECH.wav");

struct FollowOptions
{
    QString document;
    QString audio;
    // Counts from 0; unset means the document's active script.
    std::optional<int> script;
};

// Throws std::invalid_argument with the one line to print.
FollowOptions parse(const QStringList &args)
{
    FollowOptions options;
    // Options come in pairs of name and value, so an odd count fails at the last name. When an
    // option is repeated, the later value wins.
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const QString &option = args[i];
        if (i + 1 >= args.size())
            throw std::invalid_argument(toStd(option + QStringLiteral(" needs a value; usage: ") + usage));
        const QString &value = args[i + 1];
        if (option == QLatin1String("--document")) {
            options.document = value;
        } else if (option == QLatin1String("--audio")) {
            options.audio = value;
        } else if (option == QLatin1String("--script")) {
            bool ok = false;
            options.script = value.toInt(&ok);
            // A failed conversion yields 0, so without the flag a word such as "abc" would select
            // the first script.
            if (!ok || *options.script < 0)
                throw std::invalid_argument(toStd(QStringLiteral("--script needs a whole number of at least 0, not \"")
                                                  + value + QLatin1Char('"')));
        } else {
            throw std::invalid_argument(toStd(QStringLiteral("Unknown option: ") + option + QStringLiteral("; usage: ")
                                              + usage));
        }
    }
    // An option given with an empty value counts as missing too.
    if (options.document.isEmpty() || options.audio.isEmpty())
        throw std::invalid_argument(toStd(QStringLiteral("--document and --audio are required; usage: ") + usage));
    return options;
}

// The script's plain text; a document the editor imports becomes its only script.
QString scriptText(const FollowOptions &options)
{
    const QString extension = QFileInfo(options.document).suffix();
    UniversalDocument document = UniversalDocument::empty(Properties::settingsDefaults());
    if (ScriptConverter::isConvertedExtension(extension)) {
        document.addScript(ScriptConverter::importDocumentData(options.document, extension));
        document.setActiveScriptIndex(0);
    } else {
        document = toolReadDocument(options.document);
    }
    const int index = options.script ? *options.script : toolActiveScriptIndex(document);
    // The upper bound can be checked only once the document is loaded: with three scripts, 0 to 2
    // pass. An imported document has a single script, so just 0 does.
    if (index >= document.scriptCount())
        throw std::invalid_argument("--script " + std::to_string(index) + " names no script of the "
                                    + std::to_string(document.scriptCount()) + " in the document");
    // Taken before the document is closed, as the text is read from one of its scripts.
    QString text = document.script(index).plainText();
    document.close();
    return text;
}

int runFollow(const QStringList &args)
{
    QString text;
    std::vector<std::int16_t> samples;
    try {
        const FollowOptions options = parse(args);
        text = scriptText(options);
        samples = WavReader::read(options.audio);
    } catch (const std::exception &error) {
        // Line breaks inside a message are folded into spaces, which keeps the error on one line.
        toolPrintError(QStringLiteral("Error: ") + QString::fromUtf8(error.what()).simplified());
        return 2;
    }
    VoiceFollower follower(text);
    for (const VoiceFollower::Move &move : follower.process(samples)) {
        // Sample positions become seconds rounded to the millisecond. At a rate of 16000, say,
        // sample 12345 gives 771.5625 ms, which rounds to 772 and prints as 0.772.
        const double seconds = std::round(double(move.atSample) * 1000 / AudioConverter::outputRate) / 1000;
        toolPrint(dumpJsonQ(Json{{"t", seconds}, {"word", move.wordIndex}}));
    }
    return 0;
}

const ToolCommandRegistry::Registrar registrar(
    QStringLiteral("follow"),
    usage + QStringLiteral("   follows a recording of the script read aloud and prints {\"t\": SECONDS, \"word\": "
                           "INDEX} each time the place moves (words count from 0, split at white space)"),
    runFollow);

} // namespace

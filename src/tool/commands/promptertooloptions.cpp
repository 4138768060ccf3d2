/*
 * Turns the command line of the prompter subcommands into a checked set of options and builds the
 * controller from them. Parsing comes first and rejects a faulty argument by throwing, so the
 * document is read only once every option has passed. The caller then makes the controller and
 * asks for the script index against that same controller, because the fallback comes from its
 * document.
 */
#include "promptertooloptions.h"

#include "toolcommandregistry.h"

#include "document/universaldocument.h"
#include "prompter/promptercontroller.h"
#include "settings/appsettings.h"

#include <stdexcept>

namespace kestrova {

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

double viewExtent(const QString &option, const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !(value > 0) || value > PrompterController::maxViewExtent)
        fail(option + QStringLiteral(" needs a positive number up to ") + QString::number(PrompterController::maxViewExtent)
             + QStringLiteral(", not \"") + text + QLatin1Char('"'));
    return value;
}

int integer(const QString &option, const QString &text, int minimum)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // A number too large for int also ends here, because toInt then reports failure through ok.
    if (!ok || value < minimum)
        fail(option + QStringLiteral(" needs a whole number of at least ") + QString::number(minimum) + QStringLiteral(", not \"")
             + text + QLatin1Char('"'));
    return value;
}

std::pair<BaseCommand, int> input(const QString &text)
{
    // The last @ separates the two parts, because the JSON may hold one in a string:
    // {"a":"x@y"}@12 splits into {"a":"x@y"} and frame 12.
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        fail(QStringLiteral("--input needs JSON_COMMAND@FRAME, not \"") + text + QLatin1Char('"'));
    const int frame = integer(QStringLiteral("--input frame"), text.mid(at + 1), 0);
    return {BaseCommand::fromJson(parseJson(text.left(at))), frame};
}

} // namespace

PrompterToolOptions PrompterToolOptions::parse(const QStringList &args, const QStringList &allowed)
{
    PrompterToolOptions options;
    bool hasWidth = false;
    bool hasHeight = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (!arg.startsWith(QLatin1String("--"))) {
            if (!options.file.isEmpty())
                fail(QStringLiteral("Unexpected argument: ") + arg);
            options.file = arg;
            continue;
        }
        // Each command passes its own list, so an option known below is still refused where it has
        // no use, such as --frames for layout.
        if (!allowed.contains(arg))
            fail(QStringLiteral("Unknown option: ") + arg);
        if (i + 1 >= args.size())
            fail(arg + QStringLiteral(" needs a value"));
        // The next argument is taken as the value whatever it looks like, so --cursor -1 works.
        // Repeating an option overwrites the earlier value, except --input, which adds to the
        // list.
        const QString value = args.at(++i);
        if (arg == QLatin1String("--width")) {
            options.size.setWidth(viewExtent(arg, value));
            hasWidth = true;
        } else if (arg == QLatin1String("--height")) {
            options.size.setHeight(viewExtent(arg, value));
            hasHeight = true;
        } else if (arg == QLatin1String("--script")) {
            options.script = integer(arg, value, 0);
        } else if (arg == QLatin1String("--cursor")) {
            options.cursor = integer(arg, value, -1);
        } else if (arg == QLatin1String("--frame-mode")) {
            const auto mode = enumFromName<FullScreenMode>(value);
            if (!mode)
                fail(QStringLiteral("Unexpected fullScreenMode: ") + value);
            options.frameMode = *mode;
        } else if (arg == QLatin1String("--frames")) {
            options.frames = integer(arg, value, 0);
        } else if (arg == QLatin1String("--input")) {
            options.inputs.append(input(value));
        }
    }
    if (options.file.isEmpty())
        fail(QStringLiteral("Missing FILE"));
    // Checked after the loop because options and FILE may come in any order.
    if (!hasWidth || !hasHeight)
        fail(QStringLiteral("--width and --height are required"));
    return options;
}

std::unique_ptr<PrompterController> PrompterToolOptions::makeController(const AppSettings &settings) const
{
    auto document = std::make_unique<UniversalDocument>(toolReadDocument(file));
    auto controller = std::make_unique<PrompterController>(std::move(document), PrompterController::assignedInputsOf(settings),
                                                           PrompterModes::standAlone, cursor, frameMode);
    controller->setLocalViewSize(size);
    return controller;
}

int PrompterToolOptions::scriptIndex(const PrompterController &controller) const
{
    // The optional tells an explicit --script 0 from no option at all; only the latter falls back
    // to the document's active script.
    if (script)
        return *script;
    return controller.universalDocument().activeScriptIndex().value_or(0);
}

} // namespace kestrova

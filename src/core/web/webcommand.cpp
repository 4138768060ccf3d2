/*
 * Parses one JSON command from a web client into an action and an optional index, and lists the
 * names it accepts. The start and close names are matched first, because they are not plain action
 * names: one sets a flag, the other maps to the close action. The rest are looked up in the enum.
 */
#include "web/webcommand.h"

#include <limits>
#include <stdexcept>

namespace kestrova {

namespace {

// For other actions a "parameter" in the JSON is ignored and the command's own stays null.
bool takesParameter(PrompterActions action)
{
    return action == PrompterActions::toBookmarkWithParameter || action == PrompterActions::toScriptWithParameter;
}

// The prompter's actions a web page may name as they are; close goes by closePrompter.
bool isWebAction(PrompterActions action)
{
    return action != PrompterActions::unknown && action != PrompterActions::close;
}

} // namespace

WebCommand WebCommand::fromJson(const QByteArray &text)
{
    Json json;
    try {
        json = parseJson(std::string_view(text.constData(), size_t(text.size())));
    } catch (const std::exception &) {
        // Replaces the parser's exception, so that callers have one type to catch and a sentence
        // to show.
        throw std::invalid_argument("The body is not JSON.");
    }
    if (!json.is_object() || !json.contains("action") || !json["action"].is_string())
        throw std::invalid_argument("The body must be an object with an \"action\" string.");
    const QString name = QString::fromStdString(json["action"].get<std::string>());
    WebCommand command;
    if (name == startPrompterName) {
        command.startPrompter = true;
        return command;
    }
    if (name == closePrompterName) {
        command.action = PrompterActions::close;
        return command;
    }
    const PrompterActions action = enumFromName(name, PrompterActions::unknown);
    // enumFromName may ignore letter case; the wire names are exact.
    if (!isWebAction(action) || QString::fromUtf8(enumName(action)) != name)
        throw std::invalid_argument("Unknown action: see the list of action names in the README.");
    command.action = action;
    if (takesParameter(action)) {
        const Json &parameter = json.contains("parameter") ? json["parameter"] : Json();
        // The range is checked in 64 bits before narrowing to int: 2147483648 is refused instead
        // of turning into another index. A missing parameter is null here and fails the integer
        // test.
        if (!parameter.is_number_integer() || parameter.get<std::int64_t>() < 0
            || parameter.get<std::int64_t>() > std::numeric_limits<int>::max())
            throw std::invalid_argument("This action needs a \"parameter\": an index from 0.");
        command.parameter = Json::array({parameter.get<int>()});
    }
    return command;
}

QStringList WebCommand::actionNames()
{
    QStringList names;
    // The cast from a counter relies on the enum's values running from 0 without gaps.
    for (std::size_t i = 0; i < enumCount<PrompterActions>(); ++i) {
        const auto action = PrompterActions(i);
        if (isWebAction(action))
            names.append(QString::fromUtf8(enumName(action)));
    }
    return names << startPrompterName << closePrompterName;
}

} // namespace kestrova

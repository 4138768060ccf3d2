/*
 * Writes and reads the JSON text that a bookmark carries in its embed format. The readers share
 * readData(), which turns unreadable data into an empty object, so each needs to handle only a
 * missing or wrong field. formatTitle() joins the results of keyLabel() and label(), and parses
 * the data once for each.
 */
#include "document/bookmarkembed.h"

#include "document/embedformat.h"
#include "i18n/apptranslations.h"

#include <stdexcept>

namespace kestrova {

namespace {

Json readData(const QString &data)
{
    try {
        // JSON that is no object, such as 12, also ends as the empty object; label() then answers
        // the text "12" itself.
        if (Json json = parseJson(toStd(data)); json.is_object())
            return json;
    } catch (const std::runtime_error &) { // not JSON: a foreign bookmark's plain label
    }
    return Json::object();
}

} // namespace

QTextCharFormat BookmarkEmbed::blockEmbed(const QString &label, const std::optional<KeyboardInputCommand> &shortcut)
{
    return EmbedFormat::make(type, data(label, shortcut));
}

QString BookmarkEmbed::data(const QString &label, const std::optional<KeyboardInputCommand> &shortcut)
{
    Json json = Json::object();
    json["label"] = toStd(label);
    // Without a shortcut the key is still written, with null, which getShortcut() reads as none.
    json["shortcutCommand"] = shortcut ? shortcut->toJson() : Json(nullptr);
    return dumpJsonQ(json);
}

std::optional<KeyboardInputCommand> BookmarkEmbed::getShortcut(const QString &data)
{
    const Json json = readData(data);
    const auto command = json.find("shortcutCommand");
    if (command == json.end() || command->is_null())
        return std::nullopt;
    // A record that is damaged or of another command type may throw here; that counts as no
    // shortcut.
    try {
        return BaseCommand::fromJson(*command).as<KeyboardInputCommand>();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString BookmarkEmbed::label(const QString &data)
{
    const Json json = readData(data);
    const auto label = json.find("label");
    if (label == json.end() || !label->is_string())
        return data;
    return fromStd(label->get<std::string>());
}

QString BookmarkEmbed::keyLabel(const QString &data)
{
    const auto shortcut = getShortcut(data);
    return shortcut ? shortcut->getKeyLabel() : AppTranslations::tr(QStringLiteral("placeholderNotAvailable"));
}

QString BookmarkEmbed::formatTitle(const QString &data)
{
    return u'(' + keyLabel(data) + QStringLiteral(") ") + label(data);
}

} // namespace kestrova

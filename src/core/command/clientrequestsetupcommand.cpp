/*
 * Packs the document text, cursor offset and frame mode into one record, converting between
 * QString and the UTF-8 strings that JSON holds. The document stays a single string that is not
 * parsed here, so malformed text passes through until someone reads it.
 */
#include "command/clientrequestsetupcommand.h"

#include "command/jsonfields.h"

namespace kestrova {

ClientRequestSetupCommand::ClientRequestSetupCommand(const QString &universalDocument, int editorCursorOffset,
                                                     const QString &fullScreenMode)
    : BaseCommand(commandType, Json::object({{"universalDocument", universalDocument.toStdString()},
                                             {"editorCursorOffset", editorCursorOffset},
                                             {"fullScreenMode", fullScreenMode.toStdString()}}))
{
}

QString ClientRequestSetupCommand::universalDocument() const
{
    return fromStd(field("universalDocument").get_ref<const std::string &>());
}

int ClientRequestSetupCommand::editorCursorOffset() const
{
    return field("editorCursorOffset").get<int>();
}

QString ClientRequestSetupCommand::fullScreenMode() const
{
    return fromStd(field("fullScreenMode").get_ref<const std::string &>());
}

ClientRequestSetupCommand ClientRequestSetupCommand::fromJson(const Json &json)
{
    // Fields are checked in this order, so with several bad ones the first is reported. The mode
    // is checked only for being a string, not for naming a known mode.
    constexpr std::string_view owner = "clientRequestSetup";
    const QString universalDocument = fromStd(JsonFields::requireString(json, "universalDocument", owner));
    const int editorCursorOffset = JsonFields::requireInt(json, "editorCursorOffset", owner);
    const QString fullScreenMode = fromStd(JsonFields::requireString(json, "fullScreenMode", owner));
    return ClientRequestSetupCommand(universalDocument, editorCursorOffset, fullScreenMode);
}

} // namespace kestrova

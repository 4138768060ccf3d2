/*
 * Carries the prompter's width and height as two number fields of the base command's JSON record,
 * which the getters read back on each call. fromJson goes through the public constructor.
 */
#include "command/serverresponsedimensioncommand.h"

#include "command/jsonfields.h"

namespace kestrova {

ServerResponseDimensionCommand::ServerResponseDimensionCommand(double deviceWidth, double deviceHeight)
    : BaseCommand(commandType, Json::object({{"deviceWidth", deviceWidth}, {"deviceHeight", deviceHeight}}))
{
}

double ServerResponseDimensionCommand::deviceWidth() const
{
    return field("deviceWidth").get<double>();
}

double ServerResponseDimensionCommand::deviceHeight() const
{
    return field("deviceHeight").get<double>();
}

ServerResponseDimensionCommand ServerResponseDimensionCommand::fromJson(const Json &json)
{
    // Both reads come before the constructor call, so no command is made from just one of the two
    // sizes.
    constexpr std::string_view owner = "serverResponseDimension";
    const double deviceWidth = JsonFields::requireDouble(json, "deviceWidth", owner);
    const double deviceHeight = JsonFields::requireDouble(json, "deviceHeight", owner);
    return ServerResponseDimensionCommand(deviceWidth, deviceHeight);
}

} // namespace kestrova

/*
 * Writes the scroll values as a prefix plus JSON and reads them back with a check on each value,
 * so a bad line throws before the caller gets a result.
 */
#include "remote/remotetickvalues.h"

#include "common/json.h"
#include "remote/remotetext.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace kestrova {

namespace {

// Takes the type test as a member pointer, so one function serves booleans, integers and numbers.
// The returned reference points into json, which must outlive it.
const Json &member(const Json &json, const char *key, bool (Json::*isType)() const noexcept, const char *expected)
{
    const auto found = json.find(key);
    if (found == json.end() || !((*found).*isType)())
        throw std::runtime_error(std::string("Unexpected scroll values: \"") + key + "\" is not " + expected);
    return *found;
}

} // namespace

QString RemoteTickValues::toLine() const
{
    Json json = Json::object();
    json["isPaused"] = isPaused;
    json["speedIndex"] = speedIndex;
    json["isMoveDownward"] = isMoveDownward;
    // A double, so 0 is written as 0.0.
    json["pos"] = pos;
    return RemoteText::tickValuesPrefix + dumpJsonQ(json);
}

RemoteTickValues RemoteTickValues::fromLine(const QString &line)
{
    const qsizetype bar = line.indexOf(u'|');
    if (bar < 0 || RemoteText::classify(line) != RemoteText::Kind::tickValues)
        throw std::runtime_error("Unexpected scroll values: not a scroll-values line");
    // The prefix ends with the first bar, so the JSON starts right after it; a later bar would
    // belong to the JSON.
    const Json json = parseJson(line.mid(bar + 1));
    if (!json.is_object())
        throw std::runtime_error("Unexpected scroll values: not a JSON object");
    RemoteTickValues values;
    values.isPaused = member(json, "isPaused", &Json::is_boolean, "a boolean").get<bool>();
    // Read in 64 bits first, so that 3000000000 reaches the range check and is refused instead of
    // being narrowed to a wrong int.
    const auto speed = member(json, "speedIndex", &Json::is_number_integer, "an integer").get<std::int64_t>();
    if (speed < 0 || speed > std::numeric_limits<int>::max())
        throw std::runtime_error("Unexpected scroll values: \"speedIndex\" out of range");
    values.speedIndex = int(speed);
    values.isMoveDownward = member(json, "isMoveDownward", &Json::is_boolean, "a boolean").get<bool>();
    values.pos = member(json, "pos", &Json::is_number, "a number").get<double>();
    return values;
}

} // namespace kestrova

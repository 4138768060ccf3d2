/*
 * Builds a Json from the parser's events, using a stack with one frame for each array or object
 * still open. A finished value goes to value(), which puts it into the innermost frame, or makes
 * it the root when no frame is left. A closing event pops its frame first and then hands the built
 * container to value() in the same way. Failures leave by exception, so the event methods that
 * return give true.
 */
#include "common/jsontextparser.h"

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrova {

namespace {

class DomBuilder : public nlohmann::json_sax<Json>
{
public:
    // Moves the root out, so call it once, after the parse has returned.
    Json take() { return std::move(_root); }

    bool null() override { return value(Json(nullptr)); }
    bool boolean(bool v) override { return value(Json(v)); }
    bool number_integer(number_integer_t v) override { return value(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return value(Json(v)); }
    bool number_float(number_float_t v, const string_t &) override { return value(Json(v)); }
    bool string(string_t &v) override { return value(Json(std::move(v))); }
    bool binary(binary_t &v) override { return value(Json::binary(std::move(v))); }

    bool start_object(std::size_t) override
    {
        enter();
        _frames.push_back(Frame{true, {}, {}});
        return true;
    }

    bool key(string_t &v) override
    {
        // The null is a placeholder: the value event that follows fills the last member.
        _frames.back().members.emplace_back(std::move(v), Json());
        return true;
    }

    bool end_object() override
    {
        // The frame must be popped before value() runs, or the object would be stored in itself
        // instead of in its parent.
        Frame frame = std::move(_frames.back());
        _frames.pop_back();
        return value(buildObject(std::move(frame.members)));
    }

    bool start_array(std::size_t) override
    {
        enter();
        _frames.push_back(Frame{false, {}, Json::array()});
        return true;
    }

    bool end_array() override
    {
        Json array = std::move(_frames.back().array);
        _frames.pop_back();
        return value(std::move(array));
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &error) override
    {
        // The message ends with the token last read, which may be a whole
        // unclosed text: keep its start, cut at a character boundary.
        std::string message = error.what();
        if (message.size() > maxMessageSize) {
            std::size_t cut = maxMessageSize;
            // Bytes of the form 10xxxxxx continue a UTF-8 character. If a three-byte character
            // starts at 239, byte 240 is such a byte, so the cut steps back to 239 and drops the
            // whole character.
            while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80)
                --cut;
            message.resize(cut);
            message += "...";
        }
        throw std::runtime_error("Unexpected JSON text: " + message);
    }

private:
    static constexpr std::size_t maxMessageSize = 240;

    struct Frame
    {
        bool isObject;
        std::vector<std::pair<std::string, Json>> members;
        Json array;
    };

    void enter() const
    {
        // Checked before the push: with 512 frames open, the next opening bracket throws.
        if (_frames.size() == JsonTextParser::maxDepth)
            throw std::runtime_error("Unexpected JSON text: nested deeper than "
                                     + std::to_string(JsonTextParser::maxDepth) + " levels");
    }

    bool value(Json &&json)
    {
        if (_frames.empty())
            _root = std::move(json);
        else if (_frames.back().isObject)
            _frames.back().members.back().second = std::move(json);
        else
            _frames.back().array.push_back(std::move(json));
        return true;
    }

    static Json buildObject(std::vector<std::pair<std::string, Json>> &&members)
    {
        Json object = Json::object();
        auto &map = object.get_ref<Json::object_t &>();
        map.reserve(members.size());
        // For few members a linear search does without the hash index built below.
        if (members.size() <= 16) {
            for (auto &[key, value] : members) {
                auto found = map.find(key);
                if (found != map.end())
                    found->second = std::move(value);
                else
                    map.emplace_back(std::move(key), std::move(value));
            }
            return object;
        }
        // The views point into the keys of `members`, so no key may be moved until the lookups are
        // done.
        std::unordered_map<std::string_view, std::size_t> index;
        std::vector<std::size_t> last(members.size());
        for (std::size_t i = 0; i < members.size(); ++i) {
            const auto [it, inserted] = index.try_emplace(members[i].first, i);
            // At a key's first place `last` holds the index of its latest value; at a repeat it
            // holds members.size(), meaning skip. Shown on three members, keys a, b, a give 2, 1,
            // 3: a is written first with the third value, then b.
            last[it->second] = i;
            last[i] = inserted ? i : members.size();
        }
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (last[i] != members.size())
                map.emplace_back(std::move(members[i].first), std::move(members[last[i]].second));
        }
        return object;
    }

    Json _root;
    std::vector<Frame> _frames;
};

} // namespace

Json JsonTextParser::parse(std::string_view text)
{
    DomBuilder builder;
    // sax_parse also expects the text to end after the value, so trailing text is reported as a
    // parse error.
    Json::sax_parse(text.begin(), text.end(), &builder);
    return builder.take();
}

} // namespace kestrova

#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace kestrova {

// A process-wide value that is set exactly once; a second set, or a read before the first,
// is a programming error naming the value.
template<class T>
class SetOnce
{
public:
    explicit SetOnce(const char *name) : _name(name) {}

    template<class... Args>
    T &set(Args &&...args)
    {
        if (_value)
            throw std::logic_error(std::string("Unexpected: ") + _name + " has already been set");
        _value.emplace(std::forward<Args>(args)...);
        return *_value;
    }

    T &get()
    {
        if (!_value)
            throw std::logic_error(std::string("Unexpected: ") + _name + " has not been set");
        return *_value;
    }

    bool isSet() const { return _value.has_value(); }

private:
    const char *_name;
    std::optional<T> _value;
};

} // namespace kestrova

#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kestrova {

// Each enumeration that is written by name specialises EnumNames with its value
// names in declaration order: `static constexpr std::array<std::string_view, N> names`.
template <typename E>
struct EnumNames;

template <typename E>
constexpr std::size_t enumCount()
{
    return EnumNames<E>::names.size();
}

template <typename E>
constexpr std::string_view enumName(E value)
{
    return EnumNames<E>::names[static_cast<std::size_t>(value)];
}

constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The value whose name matches, letter case ignored; none when no name matches.
template <typename E>
constexpr std::optional<E> enumFromName(std::string_view name)
{
    const auto &names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (equalsIgnoringCase(names[i], name))
            return static_cast<E>(i);
    }
    return std::nullopt;
}

template <typename E>
constexpr E enumFromName(std::string_view name, E fallback)
{
    return enumFromName<E>(name).value_or(fallback);
}

template <typename E>
std::optional<E> enumFromName(const QString &name)
{
    return enumFromName<E>(std::string_view(name.toStdString()));
}

template <typename E>
E enumFromName(const QString &name, E fallback)
{
    return enumFromName<E>(name).value_or(fallback);
}

} // namespace kestrova

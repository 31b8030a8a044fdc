/*
 * Translates keys to names and back by searching one table, so both directions agree.
 */
#include "platform/core/Key.h"

#include <utility>

namespace Platform
{

namespace
{

// A key without a row here is named "?" and can't be found by name.
constexpr std::pair<Key, std::string_view> Names[] = {
    {Key::Tab, "Tab"}, {Key::BackTab, "BackTab"}, {Key::Left, "Left"},   {Key::Right, "Right"},
    {Key::Up, "Up"},   {Key::Down, "Down"},       {Key::Enter, "Enter"}, {Key::Space, "Space"},
};

} // namespace

std::string_view KeyName(Key key)
{
    for (const auto& [k, name] : Names)
        if (k == key)
            return name;
    return "?";
}

std::optional<Key> KeyNamed(std::string_view name)
{
    // The match is exact: "tab" finds nothing.
    for (const auto& [k, n] : Names)
        if (n == name)
            return k;
    return std::nullopt;
}

} // namespace Platform

#pragma once

#include <optional>
#include <string_view>

namespace Platform
{

// The keys the game is played with: moving a focus (Tab, Shift+Tab as BackTab, the arrows) and
// taking what it is on (Enter, Space). A one-switch device sends one of them (usually Space).
enum class Key
{
    Tab,
    BackTab,
    Left,
    Right,
    Up,
    Down,
    Enter,
    Space,
};

// The names of the keys in logs and from the host: "Tab", "BackTab", "Left", "Right", "Up", "Down",
// "Enter", "Space".
std::string_view KeyName(Key key);
std::optional<Key> KeyNamed(std::string_view name);

} // namespace Platform

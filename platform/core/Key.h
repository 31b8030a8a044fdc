#pragma once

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

} // namespace Platform

#pragma once

namespace QEL
{

// Kept for the host app's side of the bridge; the game itself does not use it.
class NativeAPI
{
public:
    NativeAPI() = default;
};

} // namespace QEL

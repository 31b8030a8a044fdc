#pragma once

namespace QEL
{

// The page as the host app: every message the game sends (the same one-line JSON texts as on
// Android) goes to `window.qelHost.onMessage(json)`, which the page sets or an embedding page
// replaces.
class WebHost
{
public:
    static void Install();
};

} // namespace QEL

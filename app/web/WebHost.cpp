#include "app/web/WebHost.h"

#include "platform/host/HostBridge.h"

#include <emscripten.h>

// An exception in the page's handler stays in the page: the game goes on.
// clang-format off
EM_JS(void, qel_web_host_message, (const char* message), {
    const text = UTF8ToString(message);
    try {
        const host = globalThis.qelHost;
        if (host && typeof host.onMessage === 'function') host.onMessage(text);
    } catch (e) {
        console.error('qel: the host failed on ' + text + ': ' + e);
    }
});
// clang-format on

namespace QEL
{

void WebHost::Install()
{
    Platform::HostBridge::SetDesktopHost(
        [](const std::string&, const std::string&, const std::string& message) {
            qel_web_host_message(message.c_str());
        });
}

} // namespace QEL

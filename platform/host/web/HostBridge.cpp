/*
 * Passes static calls to one process-wide callback and queues named key presses on a registered
 * Input. Both targets are installed from outside and may be absent: a call is then dropped
 * silently, while a key press reports false.
 */
#include "platform/host/HostBridge.h"

#include "platform/core/Input.h"

#include <atomic>
#include <optional>
#include <stdexcept>

// In the page there is no JVM: every call goes to the host the page installs (app/web/).
namespace Platform
{
namespace
{

HostBridge::DesktopHost& Desktop()
{
    // Built on first use, so it is ready even for a caller running during static initialization.
    static HostBridge::DesktopHost host;
    return host;
}

std::atomic<Input*> g_keyInput = nullptr;

} // namespace

bool HostBridge::IsAndroid()
{
    return false;
}

void HostBridge::CallStatic(const std::string& qualifiedClass, const std::string& method,
                            const std::string& argument)
{
    if (Desktop())
        Desktop()(qualifiedClass, method, argument);
}

void HostBridge::Check(const std::string&, const std::string&) {}

bool HostBridge::PressKey(std::string_view name)
{
    // Loaded once, so the null test and the use below see the same pointer even if SetKeyInput
    // runs in between.
    Input* input = g_keyInput.load();
    const std::optional<Key> key = name == "Switch" ? Key::Space : KeyNamed(name);
    if (input == nullptr || !key)
        return false;
    input->QueueKey(*key);
    return true;
}

void HostBridge::SetKeyInput(Input* input)
{
    g_keyInput.store(input);
}

Input* HostBridge::KeyInput()
{
    return g_keyInput.load();
}

void HostBridge::BindKeys(const std::string&, const std::string&) {}

void HostBridge::SetJavaHost(JavaHost*)
{
    throw std::runtime_error("the page has no Java VM");
}

void HostBridge::SetDesktopHost(DesktopHost host)
{
    Desktop() = std::move(host);
}

bool HostBridge::HasDesktopHost()
{
    return static_cast<bool>(Desktop());
}

bool HostBridge::HasReceiver()
{
    return HasDesktopHost();
}

} // namespace Platform

#include "platform/core/Input.h"
#include "platform/host/HostBridge.h"

#include <atomic>
#include <optional>

// The host's key and switch presses, the same for every host bridge (the JVM's, the page's, the
// desktop's).
namespace Platform
{
namespace
{

// Set by the running game; read from the host's thread.
std::atomic<Input*> g_keyInput = nullptr;

} // namespace

bool HostBridge::PressKey(std::string_view name)
{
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

} // namespace Platform

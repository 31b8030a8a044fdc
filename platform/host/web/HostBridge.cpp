#include "platform/host/HostBridge.h"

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

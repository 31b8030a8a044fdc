/*
 * Passes the game's calls to whichever host is present: the Java side through a JavaHost, or a
 * callable installed on the desktop. Both are process-wide, and a Java host takes precedence when
 * both are set.
 */
#include "platform/host/HostBridge.h"

#include "platform/host/JavaHost.h"

#include <atomic>
#include <stdexcept>

namespace Platform
{
namespace
{

HostBridge::DesktopHost& Desktop()
{
    // Built on first use, so it is ready even for callers that run during static initialization.
    static HostBridge::DesktopHost host;
    return host;
}

// Set once the VM is known (JNI_OnLoad may run on another thread than the game's).
std::atomic<JavaHost*> g_javaHost = nullptr;

JavaHost& Java()
{
    JavaHost* host = g_javaHost.load();
    if (host == nullptr)
        throw std::runtime_error("the Java VM is not known (JNI_OnLoad did not run)");
    return *host;
}

} // namespace

bool HostBridge::IsAndroid()
{
#ifdef __ANDROID__
    return true;
#else
    return false;
#endif
}

void HostBridge::CallStatic(const std::string& qualifiedClass, const std::string& method,
                            const std::string& argument)
{
    // On Android this throws while no Java host is set; elsewhere a call with neither host is
    // silently dropped.
    if (IsAndroid() || g_javaHost.load() != nullptr)
        Java().CallStatic(qualifiedClass, method, argument);
    else if (Desktop())
        Desktop()(qualifiedClass, method, argument);
}

void HostBridge::Check(const std::string& qualifiedClass, const std::string& method)
{
    // Without a Java host, off Android, there is nothing to resolve and any name passes.
    if (IsAndroid() || g_javaHost.load() != nullptr)
        Java().Resolve(qualifiedClass, method);
}

void HostBridge::BindKeys(const std::string& qualifiedClass, const std::string& method)
{
    if (IsAndroid() || g_javaHost.load() != nullptr)
        Java().BindKeyMethod(qualifiedClass, method);
}

void HostBridge::SetJavaHost(JavaHost* host)
{
    // Only the pointer is kept, so the host must outlive its use here.
    g_javaHost.store(host);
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
    return g_javaHost.load() != nullptr || HasDesktopHost();
}

} // namespace Platform

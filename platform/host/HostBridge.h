#pragma once

#include <functional>
#include <string>

namespace Platform
{

// The bridge to the host app's classes. On Android a call reaches a static Java method through JNI;
// elsewhere it reaches the desktop host that the shell may install, or nothing at all.
class HostBridge
{
public:
    // Receives, off Android, what would have gone to the host: (qualified class, method, argument).
    using DesktopHost = std::function<void(const std::string&, const std::string&, const std::string&)>;

    static bool IsAndroid();

    // Calls the static method `method(String)` returning nothing of the class named `qualifiedClass`
    // ("com.example.Receiver"). On Android a missing class or method, or an exception in the call,
    // throws std::runtime_error after every local reference is released.
    static void CallStatic(const std::string& qualifiedClass, const std::string& method,
                           const std::string& argument);

    static void SetDesktopHost(DesktopHost host);
    static bool HasDesktopHost();
};

} // namespace Platform

#pragma once

#include <functional>
#include <string>

namespace Platform
{

class JavaHost;

// The bridge to the host app's classes. A call goes to the Java host when one is set (on Android the
// game library's JNI_OnLoad sets the app's), else to the desktop host that the shell may install,
// else nowhere. Calls come from the game thread (see JavaHost for other threads).
class HostBridge
{
public:
    // Receives, off Android, what would have gone to the host: (qualified class, method, argument).
    using DesktopHost = std::function<void(const std::string&, const std::string&, const std::string&)>;

    static bool IsAndroid();

    // Calls the static method `method(String)` returning nothing of the class named `qualifiedClass`
    // ("com.example.Receiver"). Through JNI a missing class or method, or an exception in the call,
    // throws std::runtime_error after every local reference is released; so does a call on Android
    // before the VM is known.
    static void CallStatic(const std::string& qualifiedClass, const std::string& method,
                           const std::string& argument);
    // The start-up check: finds the class and its method as CallStatic would, without calling it, and
    // throws as CallStatic does. A desktop host takes any class and method: nothing to check there.
    static void Check(const std::string& qualifiedClass, const std::string& method);

    // Not owned; it must outlive its use. nullptr unsets.
    static void SetJavaHost(JavaHost* host);
    static void SetDesktopHost(DesktopHost host);
    static bool HasDesktopHost();
    // A Java host or a desktop host is set.
    static bool HasReceiver();
};

} // namespace Platform

#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Platform
{

class Input;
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

    // A key or switch press from the host app (its own on-screen switch, a key it caught): `name` is
    // Tab, BackTab, Left, Right, Up, Down, Enter, Space, or Switch (the one switch, Space). Safe from
    // any thread; queued into the key input for the next frame. False, with nothing queued, for an
    // unknown name or while no key input is set.
    static bool PressKey(std::string_view name);
    // Where PressKey queues: the running game's input (not owned; nullptr unsets).
    static void SetKeyInput(Input* input);
    static Input* KeyInput();
    // Lets the host's class call PressKey through its `static native void method(String)`. With a
    // Java host only (elsewhere nothing to do); throws as CallStatic does when the class or the
    // native method is missing.
    static void BindKeys(const std::string& qualifiedClass, const std::string& method);

    // Not owned; it must outlive its use. nullptr unsets.
    static void SetJavaHost(JavaHost* host);
    static void SetDesktopHost(DesktopHost host);
    static bool HasDesktopHost();
    // A Java host or a desktop host is set.
    static bool HasReceiver();
};

} // namespace Platform

#pragma once

#include <jni.h>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace Platform
{

// The host app's Java side, reached through JNI: calls of a static method `void method(String)` of a
// class named by its qualified name ("org.example.Receiver"). On Android JNI_OnLoad makes one for the
// app's VM and gives it to the HostBridge; on the desktop a test may make one for a VM it started.
//
// Threads: the game sends from its game thread; any thread may call. A thread that is not attached to
// the VM is attached for the call and detached again before the call returns. The classes of an
// Android app are found only from a thread that sees the app's class loader (a Java thread, or native
// code called from Java, such as SDL's main on its Java thread): Resolve each class there (the game's
// start-up check does) before other threads call it. A resolved class is kept as a global reference
// and its method looked up once.
//
// Every failure throws std::runtime_error with a text for the log and the screen: the thread's JNI
// environment unobtainable, the class or method missing, the Java string not made, an exception
// thrown by the method. No Java exception stays pending and no local reference outlives a call.
class JavaHost
{
public:
    // `jniVersion`: the JNI version asked of the VM for each thread's environment.
    explicit JavaHost(JavaVM* vm, jint jniVersion = JNI_VERSION_1_6);
    ~JavaHost(); // releases the kept classes; the VM must still be running
    JavaHost(const JavaHost&) = delete;
    JavaHost& operator=(const JavaHost&) = delete;

    // Finds the class and its static method(String) now, without calling it.
    void Resolve(const std::string& qualifiedClass, const std::string& method);
    // Returns after the Java method has returned.
    void CallStatic(const std::string& qualifiedClass, const std::string& method,
                    const std::string& argument);

    // Binds the class's `static native void method(String)` to HostBridge::PressKey, so that the host
    // can send key and switch presses from any of its threads.
    void BindKeyMethod(const std::string& qualifiedClass, const std::string& method);

    // "org.example.Receiver" -> "org/example/Receiver", the form FindClass takes.
    static std::string SlashName(std::string qualifiedClass);

private:
    struct Target
    {
        jclass cls = nullptr; // a global reference, owned by _classes
        jmethodID method = nullptr;
    };
    Target Find(JNIEnv* env, const std::string& qualifiedClass, const std::string& method);

    JavaVM* _vm = nullptr; // not owned
    jint _jniVersion = JNI_VERSION_1_6;
    std::mutex _mutex;
    std::unordered_map<std::string, jclass> _classes;                  // guarded by _mutex; global references
    std::map<std::pair<std::string, std::string>, jmethodID> _methods; // guarded by _mutex; (class, method)
};

} // namespace Platform

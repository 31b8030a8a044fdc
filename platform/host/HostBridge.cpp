#include "platform/host/HostBridge.h"

#include "platform/base/Unicode.h"

#include <mutex>
#include <stdexcept>
#include <string>

#ifdef __ANDROID__
#include <jni.h>
#include <unordered_map>
#endif

namespace Platform
{
namespace
{

HostBridge::DesktopHost& Desktop()
{
    static HostBridge::DesktopHost host;
    return host;
}

#ifdef __ANDROID__
JavaVM* g_vm = nullptr;

// Classes of the host app can only be found through the app's class loader, which a plain native
// thread does not have: keep a global reference per class, made on the first call from a Java thread.
std::mutex g_classesMutex;
std::unordered_map<std::string, jclass> g_classes;

std::string SlashName(std::string name)
{
    for (char& c : name)
        if (c == '.')
            c = '/';
    return name;
}

JNIEnv* Env(bool& attached)
{
    attached = false;
    if (g_vm == nullptr)
        throw std::runtime_error("the Java VM is not known (JNI_OnLoad did not run)");
    JNIEnv* env = nullptr;
    jint got = g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_EDETACHED)
    {
        env = nullptr;
        if (g_vm->AttachCurrentThread(&env, nullptr) != JNI_OK || env == nullptr)
            throw std::runtime_error("cannot attach the thread to the Java VM");
        attached = true;
    }
    else if (got != JNI_OK || env == nullptr)
    {
        // JNI_EVERSION and the like: there is no environment to call through.
        throw std::runtime_error("cannot get the Java environment of this thread (GetEnv returned " +
                                 std::to_string(got) + ")");
    }
    return env;
}

bool ClearException(JNIEnv* env)
{
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

void CallOnAndroid(const std::string& qualifiedClass, const std::string& method, const std::string& argument)
{
    bool attached = false;
    JNIEnv* env = Env(attached);
    std::string error;
    jclass cls = nullptr;
    {
        std::lock_guard lock(g_classesMutex);
        auto it = g_classes.find(qualifiedClass);
        if (it != g_classes.end())
            cls = it->second;
        else if (jclass local = env->FindClass(SlashName(qualifiedClass).c_str()); local != nullptr)
        {
            cls = static_cast<jclass>(env->NewGlobalRef(local));
            env->DeleteLocalRef(local);
            g_classes.emplace(qualifiedClass, cls);
        }
    }
    if (cls == nullptr)
    {
        ClearException(env);
        error = "the host class " + qualifiedClass + " was not found";
    }
    else if (jmethodID id = env->GetStaticMethodID(cls, method.c_str(), "(Ljava/lang/String;)V");
             id == nullptr)
    {
        ClearException(env);
        error = "the host class " + qualifiedClass + " has no static method " + method + "(String)";
    }
    else
    {
        // NewStringUTF mangles characters outside the BMP: hand Java its own UTF-16.
        std::u16string text = Unicode::ToUtf16(argument);
        jstring jtext =
            env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
        if (jtext == nullptr || ClearException(env))
            error = "cannot make a Java string for the message";
        else
        {
            env->CallStaticVoidMethod(cls, id, jtext);
            if (ClearException(env))
                error = qualifiedClass + "." + method + " threw an exception";
            env->DeleteLocalRef(jtext);
        }
    }
    if (attached)
        g_vm->DetachCurrentThread();
    if (!error.empty())
        throw std::runtime_error(error);
}
#endif

} // namespace

#ifdef __ANDROID__
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/)
{
    g_vm = vm;
    return JNI_VERSION_1_6;
}
#endif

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
#ifdef __ANDROID__
    CallOnAndroid(qualifiedClass, method, argument);
#else
    if (Desktop())
        Desktop()(qualifiedClass, method, argument);
#endif
}

void HostBridge::SetDesktopHost(DesktopHost host)
{
    Desktop() = std::move(host);
}

bool HostBridge::HasDesktopHost()
{
    return static_cast<bool>(Desktop());
}

} // namespace Platform

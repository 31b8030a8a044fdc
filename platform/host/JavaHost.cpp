#include "platform/host/JavaHost.h"

#include "platform/base/Unicode.h"
#include "platform/base/Utf8.h"
#include "platform/host/HostBridge.h"

#include <limits>
#include <optional>
#include <stdexcept>

namespace Platform
{
namespace
{

[[noreturn]] void Fail(const std::string& error)
{
    throw std::runtime_error(error);
}

// A Java string as UTF-8, read as UTF-16 (GetStringUTFChars gives modified UTF-8, which is not UTF-8
// outside the basic plane). A surrogate without its partner becomes U+FFFD.
std::string ToUtf8(JNIEnv* env, jstring text)
{
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    std::string out;
    for (size_t i = 0; i < units.size(); ++i)
    {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        Utf8::Append(out, c);
    }
    return out;
}

// Takes the exception pending on the thread, if any, and describes it as Throwable.toString() does
// ("java.lang.IllegalStateException: closed"). Nothing is pending afterwards.
std::optional<std::string> TakeException(JNIEnv* env)
{
    if (!env->ExceptionCheck())
        return std::nullopt;
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text;
    if (thrown != nullptr)
    {
        jclass cls = env->GetObjectClass(thrown);
        jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
        if (toString != nullptr)
        {
            auto described = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            if (!env->ExceptionCheck() && described != nullptr)
                text = ToUtf8(env, described);
            if (described != nullptr)
                env->DeleteLocalRef(described);
        }
        // An exception of toString itself leaves the description empty.
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        env->DeleteLocalRef(thrown);
    }
    return text.empty() ? "an exception" : text;
}

// The calling thread's JNI environment for one call. A thread that was not attached is attached here
// and detached again when the scope ends, so that a stray thread neither fails nor stays attached.
class ThreadEnv
{
public:
    ThreadEnv(JavaVM* vm, jint version)
    {
        if (vm == nullptr)
            Fail("the Java VM is not known");
        jint got = vm->GetEnv(reinterpret_cast<void**>(&_env), version);
        if (got == JNI_EDETACHED)
        {
            _env = nullptr;
            JavaVMAttachArgs args{version, const_cast<char*>("QEL host bridge"), nullptr};
#ifdef __ANDROID__
            jint attached = vm->AttachCurrentThread(&_env, &args);
#else
            jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&_env), &args);
#endif
            if (attached != JNI_OK || _env == nullptr)
                Fail("cannot attach this thread to the Java VM (AttachCurrentThread returned " +
                     std::to_string(attached) + ")");
            _attachedTo = vm;
        }
        else if (got != JNI_OK || _env == nullptr)
            Fail("cannot get the Java environment of this thread (GetEnv returned " + std::to_string(got) +
                 ")");
    }
    ~ThreadEnv()
    {
        if (_attachedTo != nullptr)
            _attachedTo->DetachCurrentThread();
    }
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;

    JNIEnv* Get() const
    {
        return _env;
    }

private:
    JNIEnv* _env = nullptr;
    JavaVM* _attachedTo = nullptr; // set when this scope attached the thread
};

// The host's native key method: a key name for the game's key input. A name the game does not know
// is left alone (the host may send more than this game plays with).
void JNICALL PressKeyFromJava(JNIEnv* env, jclass /*cls*/, jstring name)
{
    if (name != nullptr)
        HostBridge::PressKey(ToUtf8(env, name));
}

} // namespace

JavaHost::JavaHost(JavaVM* vm, jint jniVersion) : _vm(vm), _jniVersion(jniVersion) {}

JavaHost::~JavaHost()
{
    std::lock_guard lock(_mutex);
    if (_classes.empty())
        return;
    // A VM that refuses this thread now takes the references with it when it goes.
    try
    {
        ThreadEnv env(_vm, _jniVersion);
        for (auto& [name, cls] : _classes)
            env.Get()->DeleteGlobalRef(cls);
    }
    catch (const std::runtime_error&)
    {
    }
}

std::string JavaHost::SlashName(std::string qualifiedClass)
{
    for (char& c : qualifiedClass)
        if (c == '.')
            c = '/';
    return qualifiedClass;
}

JavaHost::Target JavaHost::Find(JNIEnv* env, const std::string& qualifiedClass, const std::string& method)
{
    std::lock_guard lock(_mutex);
    auto known = _classes.find(qualifiedClass);
    if (known == _classes.end())
    {
        jclass local = env->FindClass(SlashName(qualifiedClass).c_str());
        if (local == nullptr)
        {
            TakeException(env);
            Fail("the host class " + qualifiedClass + " was not found");
        }
        auto global = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
        if (global == nullptr)
        {
            TakeException(env);
            Fail("cannot keep a reference to the host class " + qualifiedClass);
        }
        known = _classes.emplace(qualifiedClass, global).first;
    }
    Target target{known->second, nullptr};
    auto key = std::make_pair(qualifiedClass, method);
    if (auto found = _methods.find(key); found != _methods.end())
        target.method = found->second;
    else
    {
        target.method = env->GetStaticMethodID(target.cls, method.c_str(), "(Ljava/lang/String;)V");
        if (target.method == nullptr)
        {
            TakeException(env);
            Fail("the host class " + qualifiedClass + " has no method static void " + method + "(String)");
        }
        _methods.emplace(std::move(key), target.method);
    }
    return target;
}

void JavaHost::Resolve(const std::string& qualifiedClass, const std::string& method)
{
    ThreadEnv env(_vm, _jniVersion);
    Find(env.Get(), qualifiedClass, method);
}

void JavaHost::BindKeyMethod(const std::string& qualifiedClass, const std::string& method)
{
    ThreadEnv scope(_vm, _jniVersion);
    JNIEnv* env = scope.Get();
    jclass cls = nullptr;
    {
        std::lock_guard lock(_mutex);
        if (auto known = _classes.find(qualifiedClass); known != _classes.end())
            cls = known->second;
    }
    jclass local = nullptr;
    if (cls == nullptr)
    {
        local = env->FindClass(SlashName(qualifiedClass).c_str());
        if (local == nullptr)
        {
            TakeException(env);
            Fail("the host class " + qualifiedClass + " was not found");
        }
        cls = local;
    }
    const JNINativeMethod native{const_cast<char*>(method.c_str()),
                                 const_cast<char*>("(Ljava/lang/String;)V"),
                                 reinterpret_cast<void*>(&PressKeyFromJava)};
    const jint bound = env->RegisterNatives(cls, &native, 1);
    std::optional<std::string> thrown = TakeException(env);
    if (local != nullptr)
        env->DeleteLocalRef(local);
    if (bound != JNI_OK)
        Fail("the host class " + qualifiedClass + " has no method static native void " + method + "(String)" +
             (thrown ? " (" + *thrown + ")" : ""));
}

void JavaHost::CallStatic(const std::string& qualifiedClass, const std::string& method,
                          const std::string& argument)
{
    ThreadEnv scope(_vm, _jniVersion);
    JNIEnv* env = scope.Get();
    Target target = Find(env, qualifiedClass, method);

    // NewStringUTF reads modified UTF-8 and mangles every character outside the basic plane (emoji):
    // the text goes over as UTF-16, which is what a Java string holds.
    const std::u16string text = Unicode::ToUtf16(argument);
    if (text.size() > static_cast<size_t>(std::numeric_limits<jsize>::max()))
        Fail("the message is too long for a Java string");
    jstring jtext =
        env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    if (jtext == nullptr)
    {
        TakeException(env);
        Fail("cannot make a Java string of the message");
    }
    env->CallStaticVoidMethod(target.cls, target.method, jtext);
    std::optional<std::string> thrown = TakeException(env);
    env->DeleteLocalRef(jtext);
    if (thrown)
        Fail(qualifiedClass + "." + method + " threw " + *thrown);
}

} // namespace Platform

#ifdef __ANDROID__
// The app's VM is known when the host app loads the game's library (System.loadLibrary); the Java host
// lives as long as the library.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/)
{
    static Platform::JavaHost host(vm);
    Platform::HostBridge::SetJavaHost(&host);
    return JNI_VERSION_1_6;
}
#endif

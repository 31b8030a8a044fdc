#include "platform/host/JavaHost.h"

#include "media/QELHelper.h"
#include "platform/base/LogCapture.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/host/HostBridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <functional>
#include <jni.h>
#include <jvmti.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// The JVM takes SIGSEGV for its own null checks and safepoints, so AddressSanitizer must leave that
// signal to it; a small quarantine lets freed memory be reused, so that the resident size measures
// what stays allocated. What the JVM still holds at exit is its own.
extern "C" const char* __asan_default_options()
{
    return "handle_segv=0:allow_user_segv_handler=1:quarantine_size_mb=4";
}
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libjvm.so\n";
}

using Platform::HostBridge;
using Platform::JavaHost;
using QEL::QELHelper;

namespace
{

constexpr const char* ViewManager = "org.qel.host.QELViewManager";
constexpr const char* Method = "sendMessageToMobileApp";

// What the JVM prints, its -Xcheck:jni warnings among it.
std::mutex g_outputMutex;
std::string g_output;

jint JNICALL CollectOutput(FILE* /*stream*/, const char* format, va_list args)
{
    char buffer[4096];
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    std::lock_guard lock(g_outputMutex);
    if (n > 0)
        g_output.append(buffer, std::min(static_cast<size_t>(n), sizeof buffer - 1));
    return n;
}

size_t OutputSize()
{
    std::lock_guard lock(g_outputMutex);
    return g_output.size();
}

std::string OutputSince(size_t mark)
{
    std::lock_guard lock(g_outputMutex);
    return g_output.substr(mark);
}

// One VM for the process, which cannot make a second: started by the thread that runs the tests, which
// stays attached. Every JNI call is checked (-Xcheck:jni) and the VM leaves the process's signals
// alone (-Xrs). Its heap is touched whole at the start, so that the resident size grows only with
// what the native side keeps.
JavaVM* Vm()
{
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + QEL_JAVA_CLASSES;
        JavaVMOption options[] = {
            {classPath.data(), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("-Xms64m"), nullptr},
            {const_cast<char*>("-Xmx64m"), nullptr},
            {const_cast<char*>("-XX:+AlwaysPreTouch"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&CollectOutput)},
        };
        JavaVMInitArgs args{JNI_VERSION_10, static_cast<jint>(std::size(options)), options, JNI_FALSE};
        JavaVM* made = nullptr;
        JNIEnv* env = nullptr;
        return JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args) == JNI_OK ? made : nullptr;
    }();
    return vm;
}

JNIEnv* Env()
{
    JNIEnv* env = nullptr;
    Vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_10);
    return env;
}

// Runs `use` with the stand-in host class inside a local frame of its own, so that the test's own
// references are released too.
void WithViewManager(const std::function<void(JNIEnv*, jclass)>& use)
{
    JNIEnv* env = Env();
    ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
    jclass cls = env->FindClass(JavaHost::SlashName(ViewManager).c_str());
    ASSERT_NE(cls, nullptr);
    use(env, cls);
    EXPECT_FALSE(env->ExceptionCheck());
    env->PopLocalFrame(nullptr);
}

// The messages received since the last look, as the UTF-16 that Java holds.
std::vector<std::u16string> TakeReceived()
{
    std::vector<std::u16string> taken;
    WithViewManager([&](JNIEnv* env, jclass cls) {
        jmethodID take = env->GetStaticMethodID(cls, "takeReceived", "()[Ljava/lang/String;");
        auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(cls, take));
        ASSERT_FALSE(env->ExceptionCheck());
        for (jsize i = 0; i < env->GetArrayLength(array); ++i)
        {
            auto text = static_cast<jstring>(env->GetObjectArrayElement(array, i));
            std::u16string units(static_cast<size_t>(env->GetStringLength(text)), u'\0');
            env->GetStringRegion(text, 0, static_cast<jsize>(units.size()),
                                 reinterpret_cast<jchar*>(units.data()));
            env->DeleteLocalRef(text);
            taken.push_back(std::move(units));
        }
    });
    return taken;
}

void KeepReceived(bool on)
{
    WithViewManager([&](JNIEnv* env, jclass cls) {
        env->CallStaticVoidMethod(cls, env->GetStaticMethodID(cls, "keep", "(Z)V"),
                                  on ? JNI_TRUE : JNI_FALSE);
    });
}

jlong ReceivedCount()
{
    jlong count = -1;
    WithViewManager([&](JNIEnv* env, jclass cls) {
        count = env->CallStaticLongMethod(cls, env->GetStaticMethodID(cls, "count", "()J"));
    });
    return count;
}

struct References
{
    long local = 0;
    long global = 0;
};

jint JNICALL CountRoot(jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo* /*info*/,
                       jlong /*classTag*/, jlong /*referrerClassTag*/, jlong /*size*/, jlong* /*tag*/,
                       jlong* /*referrerTag*/, jint /*length*/, void* counted)
{
    if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL)
        ++static_cast<References*>(counted)->local;
    else if (kind == JVMTI_HEAP_REFERENCE_JNI_GLOBAL)
        ++static_cast<References*>(counted)->global;
    return 0; // the roots are all we count: follow nothing from them
}

// The JNI references that every thread holds, as the VM itself reports them when it walks the heap
// from its roots (JVMTI): exact, whatever the layout of its reference tables.
References CountReferences()
{
    static jvmtiEnv* jvmti = [] {
        jvmtiEnv* made = nullptr;
        if (Vm()->GetEnv(reinterpret_cast<void**>(&made), JVMTI_VERSION_1_2) != JNI_OK)
            return static_cast<jvmtiEnv*>(nullptr);
        jvmtiCapabilities capabilities{};
        capabilities.can_tag_objects = 1;
        return made->AddCapabilities(&capabilities) == JVMTI_ERROR_NONE ? made : nullptr;
    }();
    References counted{-1, -1};
    if (jvmti == nullptr)
        return counted;
    counted = {};
    jvmtiHeapCallbacks callbacks{};
    callbacks.heap_reference_callback = &CountRoot;
    if (jvmti->FollowReferences(0, nullptr, nullptr, &callbacks, &counted) != JVMTI_ERROR_NONE)
        return {-1, -1};
    return counted;
}

long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

class JavaHostTest : public testing::Test
{
protected:
    // The game's host bridge, as an engine holds it.
    QELHelper& Helper() { return _engine.GetService<QELHelper>(); }

    void SetUp() override
    {
        ASSERT_NE(Vm(), nullptr) << "the JVM did not start";
        _host = std::make_unique<JavaHost>(Vm());
        HostBridge::SetJavaHost(_host.get());
        TakeReceived();
        _outputMark = OutputSize();
    }
    void TearDown() override
    {
        HostBridge::SetJavaHost(nullptr);
        _host.reset();
    }

    // What the JVM printed since the test began.
    std::string Output() const { return OutputSince(_outputMark); }

    std::unique_ptr<JavaHost> _host;
    Platform::Engine _engine;
    size_t _outputMark = 0;
};

} // namespace

TEST_F(JavaHostTest, JavaReceivesEachMessageExactly)
{
    QELHelper& helper = Helper();
    struct Case
    {
        std::function<void()> send;
        std::u16string expected; // written by the compiler, not by the code under test
    };
    const Case cases[] = {
        {[&] { helper.SendMessageToRN(QELHelper::StartMessage); }, uR"({"Action": "Start"})"},
        {[&] { helper.SendMessageToRN(QELHelper::HomeMessage); }, uR"({"Action": "Home"})"},
        {[&] { helper.Speak("I like apples"); }, uR"({"Action": "Speak", "Value": "I like apples"})"},
        {[&] {
             helper.Speak("Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                          "e, se\xC3\xB1or");
         },
         u"{\"Action\": \"Speak\", \"Value\": \"Cr\u00e8me br\u00fbl\u00e9e, se\u00f1or\"}"},
        {[&] { helper.Speak("say \"hi\""); }, uR"({"Action": "Speak", "Value": "say \"hi\""})"},
        {[&] { helper.Speak("C:\\pictures\\"); }, uR"({"Action": "Speak", "Value": "C:\\pictures\\"})"},
        {[&] {
             helper.Speak("a\x01"
                          "b\n");
         },
         uR"({"Action": "Speak", "Value": "a\u0001b\n"})"},
        {[&] { helper.Speak("\xF0\x9F\x98\x80 I am happy"); },
         u"{\"Action\": \"Speak\", \"Value\": \"\U0001F600 I am happy\"}"},
        {[&] { helper.Speak(""); }, uR"({"Action": "Speak", "Value": ""})"},
        {[&] { helper.SendMessage("LogContent", "Weather 2"); },
         uR"({"Action": "LogContent", "Value": "Weather 2"})"},
        {[&] { helper.SendMessage("LogContent", "Caf\xC3\xA9 \xF0\x9F\x8D\xB0"); },
         u"{\"Action\": \"LogContent\", \"Value\": \"Caf\u00e9 \U0001F370\"}"},
    };
    std::vector<std::u16string> expected;
    for (const Case& c : cases)
    {
        c.send();
        expected.push_back(c.expected);
    }
    EXPECT_EQ(TakeReceived(), expected) << "in call order, one message per call";
    EXPECT_EQ(Output(), "") << "-Xcheck:jni found nothing to complain about";
}

TEST_F(JavaHostTest, AMissingClassOrMethodOrAThrowingHostIsAnErrorThatLeavesNothingPending)
{
    struct Case
    {
        std::string cls, method;
        bool found; // the start-up check finds the class and the method
        std::string error;
    };
    const Case cases[] = {
        {"org.qel.host.NoSuchHost", Method, false, "the host class org.qel.host.NoSuchHost was not found"},
        {ViewManager, "sendMessage", false,
         "the host class org.qel.host.QELViewManager has no method static void sendMessage(String)"},
        {"org.qel.host.BrokenHost", "takesANumber", false,
         "the host class org.qel.host.BrokenHost has no method static void takesANumber(String)"},
        {"org.qel.host.BrokenHost", "notStatic", false,
         "the host class org.qel.host.BrokenHost has no method static void notStatic(String)"},
        {"org.qel.host.BrokenHost", Method, true,
         "org.qel.host.BrokenHost.sendMessageToMobileApp threw java.lang.IllegalStateException: the view is "
         "gone: caf\xC3\xA9 \xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases)
    {
        for (int attempt = 0; attempt < 2; ++attempt) // the second finds what the first kept
        {
            try
            {
                HostBridge::CallStatic(c.cls, c.method, "caf\xC3\xA9 \xF0\x9F\x98\x80");
                ADD_FAILURE() << c.cls << "." << c.method << " did not fail";
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_EQ(e.what(), c.error);
            }
            EXPECT_FALSE(Env()->ExceptionCheck()) << c.error;
        }
        if (c.found)
            EXPECT_NO_THROW(HostBridge::Check(c.cls, c.method));
        else
            EXPECT_THROW(HostBridge::Check(c.cls, c.method), std::runtime_error) << c.error;
    }
    Helper().SendMessageToRN(QELHelper::StartMessage);
    EXPECT_EQ(TakeReceived(), std::vector<std::u16string>{uR"({"Action": "Start"})"})
        << "the bridge still works";
    EXPECT_EQ(Output(), "") << "every exception was checked and cleared";
}

TEST_F(JavaHostTest, TheStartUpCheckPassesForTheHostAndLogsAnEnvironmentItCannotGet)
{
    EXPECT_NO_THROW(Helper().CheckHost());
    EXPECT_EQ(TakeReceived(), std::vector<std::u16string>{}) << "the check sends nothing";

    // A JNI version that the VM does not offer: GetEnv fails, and its null environment is never used.
    JavaHost unusable(Vm(), 0x00ff0000);
    HostBridge::SetJavaHost(&unusable);
    const std::string error = "cannot get the Java environment of this thread (GetEnv returned -3)";
    Platform::LogCapture log;
    try
    {
        Helper().CheckHost();
        ADD_FAILURE() << "the check passed";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(e.what(), error);
    }
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Host bridge: " + error});
    EXPECT_THROW(Helper().SendMessageToRN(QELHelper::StartMessage), std::runtime_error);
    HostBridge::SetJavaHost(_host.get());
    EXPECT_EQ(TakeReceived(), std::vector<std::u16string>{});
}

TEST_F(JavaHostTest, AThreadThatIsNotAttachedIsAttachedForTheCallAndDetachedAgain)
{
    _host->Resolve(ViewManager, Method); // on the thread that sees the app's classes, as at start-up
    jint before = JNI_OK;
    jint after = JNI_OK;
    std::string error;
    std::thread([&] {
        JNIEnv* env = nullptr;
        before = Vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
        try
        {
            HostBridge::CallStatic(ViewManager, Method, "from another thread \xF0\x9F\x98\x80");
        }
        catch (const std::runtime_error& e)
        {
            error = e.what();
        }
        after = Vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    }).join();
    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_EQ(error, "");
    EXPECT_EQ(after, JNI_EDETACHED);
    EXPECT_EQ(TakeReceived(), std::vector<std::u16string>{u"from another thread \U0001F600"});
}

TEST_F(JavaHostTest, TenThousandMessagesLeaveTheReferencesAndTheMemoryFlat)
{
    KeepReceived(false);
    std::string text;
    while (text.size() < 2000)
        text += "I like apples \xF0\x9F\x8D\x8E and pears. ";
    auto send = [&](int count) {
        for (int i = 0; i < count; ++i)
            Helper().Speak(text);
    };
    send(2000); // the VM compiles the host's method, the allocators find their sizes

    // The count sees a reference left behind.
    const References start = CountReferences();
    ASSERT_GE(start.local, 0) << "JVMTI cannot walk the heap";
    jstring left = Env()->NewStringUTF("left behind");
    EXPECT_EQ(CountReferences().local, start.local + 1);
    Env()->DeleteLocalRef(left);

    const jlong countBefore = ReceivedCount();
    const long residentBefore = ResidentBytes();
    send(10000);
    const long grown = ResidentBytes() - residentBefore;
    const References end = CountReferences();
    EXPECT_EQ(ReceivedCount() - countBefore, 10000);
    KeepReceived(true);

    EXPECT_EQ(end.local, start.local) << "local references left by the messages";
    EXPECT_EQ(end.global, start.global) << "global references made by the messages";
    // One message's string kept would be some 40 MB.
    EXPECT_LT(grown, 8l << 20) << "the resident size grew by " << (grown >> 10) << " KB";
    std::printf("resident size after 10,000 messages: %+ld KB; JNI references: %ld local, %ld global\n",
                grown >> 10, end.local, end.global);
    EXPECT_EQ(Output(), "");
}

TEST_F(JavaHostTest, TheHostsKeyMethodQueuesKeysForTheGameFromAnyThread)
{
    Platform::HeadlessDriver driver;
    HostBridge::SetKeyInput(&driver.GetInput());
    Helper().CheckHost(); // binds the class's pressKey, as at start-up
    auto press = [](JNIEnv* env, const char* name) {
        WithViewManager([&](JNIEnv*, jclass cls) {
            jstring key = env->NewStringUTF(name);
            env->CallStaticVoidMethod(cls, env->GetStaticMethodID(cls, "pressKey", "(Ljava/lang/String;)V"),
                                      key);
            EXPECT_FALSE(env->ExceptionCheck());
            env->DeleteLocalRef(key);
        });
    };
    press(Env(), "Tab");
    press(Env(), "Jump"); // not a key of this game: left alone
    std::thread([&] {
        JNIEnv* env = nullptr;
        JavaVMAttachArgs args{JNI_VERSION_10, const_cast<char*>("host UI"), nullptr};
        ASSERT_EQ(Vm()->AttachCurrentThread(reinterpret_cast<void**>(&env), &args), JNI_OK);
        JNIEnv* own = env;
        ASSERT_EQ(own->PushLocalFrame(16), JNI_OK);
        jclass cls = own->FindClass(JavaHost::SlashName(ViewManager).c_str());
        ASSERT_NE(cls, nullptr); // the system class loader finds the test's classes
        jstring key = own->NewStringUTF("Switch");
        own->CallStaticVoidMethod(cls, own->GetStaticMethodID(cls, "pressKey", "(Ljava/lang/String;)V"), key);
        EXPECT_FALSE(own->ExceptionCheck());
        own->PopLocalFrame(nullptr);
        Vm()->DetachCurrentThread();
    }).join();
    driver.StepFrame();
    EXPECT_EQ(driver.GetInput().KeysDown(),
              (std::vector<Platform::Key>{Platform::Key::Tab, Platform::Key::Space}));
    HostBridge::SetKeyInput(nullptr);
    EXPECT_FALSE(HostBridge::PressKey("Tab")) << "no game to take it";

    EXPECT_THROW(_host->BindKeyMethod("org.qel.host.BrokenHost", "pressKey"), std::runtime_error);
    EXPECT_FALSE(Env()->ExceptionCheck());
    EXPECT_EQ(Output(), "") << "-Xcheck:jni found nothing to complain about";
}

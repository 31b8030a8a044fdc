/*
 * Checks the messages sent to the host app: their exact JSON, their order, and what the desktop
 * host does with them. The message builders are static and compared as text, while sending goes
 * from the helper service through HostBridge to whichever desktop host is set. That host is shared
 * state, so RecordingHost and DesktopHost each give it up when they are destroyed. Speak also
 * turns the music down, which is tested with an audio manager in a headless scene. The DesktopHost
 * tests work with real files and a real child process.
 */
#include "media/QELHelper.h"

#include "support/Lines.h"

#include "media/QELAudioManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/SceneObject.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/HostBridge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace QEL;

namespace
{

// Records what reaches the host, as the desktop shell's host does.
struct RecordingHost
{
    std::vector<std::string> messages;
    RecordingHost()
    {
        // The handler keeps a pointer to this object, so the destructor has to remove it: a later
        // message would otherwise be added to a destroyed vector. For the same reason the object
        // must not be copied or moved.
        Platform::HostBridge::SetDesktopHost(
            [this](const std::string& cls, const std::string& method, const std::string& message) {
                EXPECT_FALSE(cls.empty());
                EXPECT_EQ(method, "sendMessageToMobileApp");
                messages.push_back(message);
            });
    }
    ~RecordingHost() { Platform::HostBridge::SetDesktopHost(nullptr); }
};

using Testing::ReadLines;

} // namespace

TEST(QELHelperTest, WritesEachMessageExactly)
{
    struct Case
    {
        std::string made, expected;
    };
    const std::string fffd = "\xEF\xBF\xBD"; // U+FFFD
    // The number of replacements depends on how far a sequence is valid. \xE2\x82 is a correct
    // start that lacks its third byte and becomes one U+FFFD, while in \xED\xA0\x80 no byte can
    // begin or continue a valid character, so there are three. \xF4\x8F\xBF\xBF is U+10FFFF, the
    // last code point, and passes unchanged; \xF4\x90 would lie beyond it, so its four bytes are
    // replaced one by one.
    const Case cases[] = {
        {QELHelper::StartMessage, R"({"Action": "Start"})"},
        {QELHelper::HomeMessage, R"({"Action": "Home"})"},
        {QELHelper::SpeakMessage("I like apples"), R"({"Action": "Speak", "Value": "I like apples"})"},
        {QELHelper::SpeakMessage(""), R"({"Action": "Speak", "Value": ""})"},
        {QELHelper::ActionMessage("LogContent", "Food"), R"({"Action": "LogContent", "Value": "Food"})"},
        {QELHelper::SpeakMessage("say \"hi\" \\ now"),
         R"({"Action": "Speak", "Value": "say \"hi\" \\ now"})"},
        {QELHelper::SpeakMessage("a\nb\tc\x01\x1f"),
         R"({"Action": "Speak", "Value": "a\nb\tc\u0001\u001f"})"},
        {QELHelper::SpeakMessage("caf\xC3\xA9 \xF0\x9F\x98\x80 /"),
         "{\"Action\": \"Speak\", \"Value\": \"caf\xC3\xA9 \xF0\x9F\x98\x80 /\"}"},
        // The host parses JSON, which must be UTF-8: each ill-formed sequence (a lone continuation
        // byte, a character cut short, an encoded surrogate, an overlong form, a byte never used in
        // UTF-8) goes as one U+FFFD each, and what follows it is kept.
        {QELHelper::JsonEscape("a\x80!"), "a" + fffd + "!"},
        {QELHelper::JsonEscape("cut \xE2\x82"), "cut " + fffd},
        {QELHelper::JsonEscape("\xE2\x82!"), fffd + "!"},
        {QELHelper::JsonEscape("\xED\xA0\x80"), fffd + fffd + fffd},
        {QELHelper::JsonEscape("\xC0\xAF\xFF"), fffd + fffd + fffd},
        {QELHelper::JsonEscape("\xF4\x90\x80\x80"), fffd + fffd + fffd + fffd},
        {QELHelper::JsonEscape("\xF4\x8F\xBF\xBF\"\x01"), "\xF4\x8F\xBF\xBF\\\"\\u0001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.made, c.expected);
}

TEST(QELHelperTest, SendsNothingWithoutAHostAndEachMessageInOrderWithOne)
{
    Platform::Engine engine;
    QELHelper& helper = engine.GetService<QELHelper>();
    EXPECT_FALSE(Platform::HostBridge::IsAndroid());
    EXPECT_NO_THROW(helper.SendMessageToRN(QELHelper::StartMessage));
    EXPECT_NO_THROW(helper.CheckHost());

    // Created only now, because the calls above have to run while no host is set.
    RecordingHost host;
    EXPECT_NO_THROW(helper.CheckHost()) << "a desktop host takes any class";
    helper.SendMessageToRN(QELHelper::StartMessage);
    helper.SendMessage("LogContent", "Weather 2");
    helper.Speak("hi");
    // Start appears once although it was sent twice: the message sent before there was a host is
    // dropped, not kept for later.
    EXPECT_EQ(host.messages, (std::vector<std::string>{R"({"Action": "Start"})",
                                                       R"({"Action": "LogContent", "Value": "Weather 2"})",
                                                       R"({"Action": "Speak", "Value": "hi"})"}));
}

TEST(QELHelperTest, SpeakingTurnsTheMusicDownForAFifthOfASecondPerCodeUnit)
{
    Platform::AudioMixer mixer;
    mixer.Expose("MusicVolume", Platform::AudioMixer::Target::GainDb, 0.0f);
    mixer.Expose("MusicPitch", Platform::AudioMixer::Target::Pitch, 1.0f);
    Platform::HeadlessDriver driver(2400, 1080, 0.02f);
    // Only the mixer is set, since fading needs neither sources nor clips.
    driver.GetScene().Instantiate(
        [&](Platform::SceneObject& root) { root.AddComponent<QELAudioManager>()._mixer = &mixer; });
    // The pitch starts at 1 and is lowered together with the volume, so it is enough to tell
    // whether the music is down.
    auto faded = [&] { return mixer.Pitch() < 1.0f; };

    struct Case
    {
        std::string text;
        float seconds;
    };
    // 10 characters; an emoji is two UTF-16 code units; nothing to say fades for no time.
    const Case cases[] = {{"0123456789", 2.0f}, {"\xF0\x9F\x98\x80!", 0.6f}, {"", 0.0f}};
    for (const Case& c : cases)
    {
        driver.GetEngine().GetService<QELHelper>().Speak(c.text);
        // Holds for the empty text too: the music goes down at once and comes back only when the
        // engine advances.
        EXPECT_TRUE(faded()) << c.text;
        // The empty text has no time before its end to look at, and 0 - 0.05 would be a negative
        // step.
        if (c.seconds > 0.0f)
        {
            driver.AdvanceSeconds(c.seconds - 0.05f);
            EXPECT_TRUE(faded()) << c.text;
        }
        // Lands 0.05 s after the end, at 2.05 s for the ten digits. The fade must be over before
        // the next text is spoken, because a fade asked for while another waits gets no end of its
        // own.
        driver.AdvanceSeconds(0.1f);
        EXPECT_FALSE(faded()) << c.text;
    }
}

TEST(DesktopHostTest, AppendsLinesAndSpeaksSpeakValuesOnly)
{
    auto dir = std::filesystem::temp_directory_path() / ("qel-host-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string messages = (dir / "messages.txt").string();
    std::string spoken = (dir / "spoken.txt").string();
    {
        // A line already in the file shows that the host appends to it and does not start it anew.
        std::ofstream(messages) << "earlier line\n";
        // A stand-in speaker that appends what it is given on standard input.
        Platform::DesktopHost host(
            {messages, true, "/bin/sh", {"-c", "cat >> '" + spoken + "'; echo >> '" + spoken + "'"}});
        host.Install();
        Platform::Engine engine;
        QELHelper& helper = engine.GetService<QELHelper>();
        helper.SendMessageToRN(QELHelper::StartMessage);
        // Quotes, a variable and backticks are characters a shell would act on if the text became
        // part of its command line; it has to arrive through standard input instead.
        helper.Speak("it's \"$HOME\" `date`");
        helper.SendMessage("LogContent", "Food");
        // The earlier line and three messages, read while the host still has the file in use, so
        // none of them may be sitting in a buffer.
        EXPECT_EQ(ReadLines(messages).size(), 4u) << "flushed at once";
        // The speaker is a separate process, so its output file is complete only after this wait.
        host.WaitUntilSpoken();
    }
    // The host went out of scope with the block above and has to have taken itself off the bridge.
    EXPECT_FALSE(Platform::HostBridge::HasDesktopHost());
    EXPECT_EQ(ReadLines(messages),
              (std::vector<std::string>{"earlier line", R"({"Action": "Start"})",
                                        R"({"Action": "Speak", "Value": "it's \"$HOME\" `date`"})",
                                        R"({"Action": "LogContent", "Value": "Food"})"}));
    EXPECT_EQ(ReadLines(spoken), std::vector<std::string>{"it's \"$HOME\" `date`"})
        << "taken as text, never as a command";
    std::filesystem::remove_all(dir);
}

// A full disk under the messages file: the first lost line is said once, and remembered for the exit.
TEST(DesktopHostTest, ALostMessageIsSaidOnceAndRemembered)
{
    // On Linux /dev/full can be opened like any file but fails each write for lack of space, so
    // the loss shows when a message is written and not when the host is made.
    Platform::DesktopHost host({"/dev/full", false});
    testing::internal::CaptureStderr();
    host.Receive(QELHelper::StartMessage);
    host.Receive(QELHelper::HomeMessage);
    const std::string said = testing::internal::GetCapturedStderr();
    // The whole captured text is compared, so a second line for the second lost message would fail
    // the test.
    EXPECT_EQ(said, "qel: " + host.LostWrite() + "\n");
    EXPECT_EQ(host.LostWrite(),
              "cannot write /dev/full: No space left on device; the messages from here on are lost");
}

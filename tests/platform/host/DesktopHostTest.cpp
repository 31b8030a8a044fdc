#include "platform/host/DesktopHost.h"

#include "platform/host/SpeechVoice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Platform;

namespace
{

std::string Speak(const std::string& text)
{
    return R"({"Action": "Speak", "Value": ")" + text + R"("})";
}

std::string Contents(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// A speech program that ends before it has read the text leaves the host writing to a pipe with no
// reader; a text longer than the pipe holds makes sure the write meets that. The game must live on,
// and the next text must still be spoken.
TEST(DesktopHost, ASpeakerThatStopsReadingDoesNotEndTheGame)
{
    auto dir = std::filesystem::temp_directory_path() / ("qel-host-pipe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path spoken = dir / "spoken.txt";
    const std::string longA(1 << 20, 'a');
    const std::string longB(1 << 20, 'b');
    {
        DesktopHost exitsAtOnce({"", true, "true", {}});
        exitsAtOnce.Receive(Speak(longA));
        exitsAtOnce.Receive(Speak(longB));
        exitsAtOnce.WaitUntilSpoken();
    }
    {
        // Keeps the first four bytes of each text and exits.
        DesktopHost readsALittle({"", true, "/bin/sh", {"-c", "head -c 4 >> \"$0\"", spoken.string()}});
        readsALittle.Receive(Speak(longA));
        readsALittle.Receive(Speak(longB));
        readsALittle.WaitUntilSpoken();
    }
    EXPECT_EQ(Contents(spoken), "aaaabbbb");
    std::filesystem::remove_all(dir);
}

TEST(DesktopHost, AutoVoiceSpeaksEachTextWithTheVoiceOfItsScript)
{
    auto dir = std::filesystem::temp_directory_path() / ("qel-host-voice-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path voices = dir / "voices.txt";
    const std::filesystem::path speaker = dir / "speaker";
    // Stands in for espeak-ng: writes down the voice it was given ("-v VOICE -s 175").
    std::ofstream(speaker) << "#!/bin/sh\ncat > /dev/null\necho \"$2 $3 $4\" >> \"" << voices.string()
                           << "\"\n";
    std::filesystem::permissions(speaker, std::filesystem::perms::owner_all);
    {
        DesktopHost host({"", true, speaker.string(), {"-s", "175"}, true});
        for (const char* text : {"مرحبا", "hello", "你好", "ありがとう"})
            host.Receive(Speak(text));
        host.WaitUntilSpoken();
    }
    EXPECT_EQ(Contents(voices), "ar -s 175\nen -s 175\ncmn -s 175\nja -s 175\n");
    std::filesystem::remove_all(dir);
}

TEST(SpeechVoice, IsTheVoiceOfTheTextsFirstScript)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"12 تفاحة", "ar"}, {"שלום", "he"},        {"किताब", "hi"},    {"বাংলা", "bn"},
        {"ภาษาไทย", "th"},  {"我喜欢苹果", "cmn"}, {"好きです", "ja"}, {"안녕", "ko"},
        {"Привет", "ru"},   {"I like", "en"},      {"🍎 123", "en"},    {"", "en"},
    };
    for (const auto& [text, voice] : cases)
        EXPECT_EQ(SpeechVoice::For(text), voice) << text;
}

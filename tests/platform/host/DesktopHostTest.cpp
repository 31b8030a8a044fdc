#include "platform/host/DesktopHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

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

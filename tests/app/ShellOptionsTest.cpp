/*
 * Hands command lines to ShellOptions::Parse and checks what comes back: the options, the exit
 * status and the text on standard error. The Parse helper builds the argument array, captures
 * standard error around the call and packs all three into an Outcome. One test holds the command
 * lines that must be refused, the other those that must be accepted, with --help at its end as the
 * case that gives no options and yet status 0.
 */
#include "app/ShellOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using QEL::ShellOptions;

namespace
{

struct Outcome
{
    // Empty for a refused command line and for --help alike; exitCode tells the two apart, 2
    // against 0.
    std::optional<ShellOptions> options;
    // Starts at a value no test expects, so a parse that ends without setting the status fails the
    // checks for 0 and 2.
    int exitCode = -1;
    std::string err; // what went to standard error
};

// Takes the arguments by value, because argv needs writable strings and the program's name goes in
// front of them.
Outcome Parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "qel");
    // These pointers lead into the strings of args, so args must have its final size before they
    // are collected: a later insert could move the strings and leave argv dangling.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    Outcome o;
    // GoogleTest allows one capture of standard error at a time, so it is ended below before the
    // helper returns and the next call can begin its own.
    testing::internal::CaptureStderr();
    o.options = ShellOptions::Parse(static_cast<int>(argv.size()), argv.data(), o.exitCode);
    o.err = testing::internal::GetCapturedStderr();
    return o;
}

// Shows a case in a failure message. Each argument is followed by a space, so an empty one still
// leaves a trace: --profile with an empty value ends in two spaces.
std::string Joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& a : args)
        text += a + ' ';
    return text;
}

} // namespace

TEST(ShellOptionsTest, EachWrongValueGetsOneLineAndStatusTwo)
{
    // A folder that exists. As the value of --screenshot it is a folder where a file would go;
    // beside --screenshot-every -1 it is a good value, which leaves the -1 to be refused.
    const std::string here = std::filesystem::temp_directory_path().string();
    // Some rows are wrong only as a combination: --frames together with --seconds,
    // --screenshot-every without its folder, and --headless alone, which the next test accepts
    // once --seconds or --autoplay is there.
    const std::vector<std::vector<std::string>> cases = {
        {"--data", "/no/such/folder"},
        {"--assets", "/no/such/folder"},
        {"--data"},
        {"--profile", "/etc/passwd"}, // a file where the player's folder would be
        {"--profile", ""},
        {"--size", "0x0"},
        {"--size", "100000x100000"},
        {"--size", "99999999999x1080"},
        {"--size", "2400x-1080"},
        {"--size", "2400"},
        {"--size", "2400x1080x3"},
        {"--size", "x1080"},
        {"--size", "big"},
        {"--headless", "--seconds", "-1"},
        {"--headless", "--seconds", "0"},
        {"--headless", "--seconds", "nan"},
        {"--headless", "--seconds", "inf"},
        {"--headless", "--seconds", "soon"},
        {"--headless", "--frames", "0"},
        {"--headless", "--frames", "-5"},
        {"--headless", "--frames", "1.5"},
        {"--headless", "--frames", "99999999999999999999999"},
        {"--headless", "--frames", "1", "--seconds", "1"},
        {"--headless"},
        {"--screenshot", "/no/such/folder/out.png"},
        {"--screenshot", here},
        {"--messages", "/no/such/folder/messages.txt"},
        {"--screenshot-every", "-1", "--screenshot-dir", here},
        {"--screenshot-every", "1"},
        {"--renderer", "vulkan"},
        {"--seed", "-1"},
        {"--seed", "seven"},
        {"--no-such-option"},
        {"--resize-at", "2"},
        {"--resize-at", "2:"},
        {"--resize-at", ":768x1024"},
        {"--resize-at", "-1:768x1024"},
        {"--resize-at", "nan:768x1024"},
        {"--resize-at", "2:0x1024"},
        {"--resize-at", "2:768"},
    };
    for (const auto& args : cases)
    {
        Outcome o = Parse(args);
        EXPECT_FALSE(o.options.has_value()) << Joined(args);
        EXPECT_EQ(o.exitCode, 2) << Joined(args);
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(o.err.rfind("qel: ", 0), 0u) << Joined(args) << "-> " << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << Joined(args) << "-> " << o.err;
    }
}

TEST(ShellOptionsTest, ReadsGoodValuesAndLeavesTheRestAtTheirDefaults)
{
    const std::string here = std::filesystem::temp_directory_path().string();
    const std::string shot = (std::filesystem::temp_directory_path() / "shot.png").string();
    // The seed is 2^64 - 1, the largest a 64-bit unsigned number holds; reading it as signed or
    // through a double would change it. The size is written with a capital X, which counts as the
    // small one does.
    Outcome o = Parse({"--data", here, "--headless", "--seconds", "2.5", "--size", "800X600", "--screenshot",
                       shot, "--seed", "18446744073709551615"});
    ASSERT_TRUE(o.options.has_value()) << o.err;
    EXPECT_EQ(o.options->dataDir, here);
    EXPECT_EQ(o.options->width, 800);
    EXPECT_EQ(o.options->height, 600);
    EXPECT_EQ(o.options->seconds, 2.5);
    EXPECT_FALSE(o.options->frames.has_value());
    EXPECT_EQ(o.options->screenshot, shot);
    EXPECT_EQ(o.options->seed, 18446744073709551615ull);
    EXPECT_TRUE(o.err.empty());

    // The bounds themselves are good sizes; a file beside the program needs no folder.
    for (const char* size : {"16x16", "16384x16384"})
        EXPECT_TRUE(Parse({"--size", size, "--messages", "messages.txt"}).options.has_value()) << size;

    // The game's options: a recording is read while parsing, so a good one must be let through.
    const std::string recording = (std::filesystem::temp_directory_path() / "qel-options-rec.txt").string();
    {
        // The stream is a temporary, so the file is closed and complete when this statement ends,
        // before Parse opens it.
        std::ofstream(recording) << "1 press 10 20\n1 move 11.5 20\n3 release 12 20\n";
    }
    Outcome game = Parse({"--headless", "--autoplay", "4", "--replay", recording, "--conversation", "Fruit 1",
                          "--soak-report", "soak.txt", "--soak-every", "2"});
    ASSERT_TRUE(game.options.has_value()) << game.err;
    EXPECT_EQ(game.options->autoplay, 4);
    EXPECT_EQ(game.options->replayFile, recording);
    EXPECT_EQ(game.options->conversation, "Fruit 1");
    EXPECT_EQ(game.options->soakReport, "soak.txt");
    EXPECT_EQ(game.options->soakEvery, 2);
    EXPECT_EQ(Parse({}).options->soakEvery, 50);
    std::filesystem::remove(recording);

    // Turns of the screen, in the order given.
    Outcome turned = Parse({"--resize-at", "2.5:768x1024", "--resize-at", "0:1024X768"});
    ASSERT_TRUE(turned.options.has_value()) << turned.err;
    ASSERT_EQ(turned.options->resizes.size(), 2u);
    EXPECT_EQ(turned.options->resizes[0].at, 2.5);
    EXPECT_EQ(turned.options->resizes[0].width, 768);
    EXPECT_EQ(turned.options->resizes[0].height, 1024);
    // The turn at 0 stays behind the one at 2.5: the list is not sorted by time.
    EXPECT_EQ(turned.options->resizes[1].at, 0.0);
    EXPECT_EQ(turned.options->resizes[1].width, 1024);

    Outcome help = Parse({"--help"});
    EXPECT_FALSE(help.options.has_value());
    EXPECT_EQ(help.exitCode, 0);
}

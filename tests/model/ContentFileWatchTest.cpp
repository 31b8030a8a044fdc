/*
 * Runs a ContentFileWatch against a real file in a temporary directory made for each test. A test
 * writes, retimes or removes the file, then asks ReadIfChanged, which gives the text, nothing, or
 * a ContentError. The watch remembers what it saw, so the order of calls matters and every step
 * builds on the one before.
 */
#include "model/ContentFileWatch.h"

#include "model/ContentError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace QEL;

namespace
{

class ContentFileWatchTest : public ::testing::Test
{
protected:
    ContentFileWatchTest() { std::filesystem::create_directories(dir); }
    ~ContentFileWatchTest() override { std::filesystem::remove_all(dir); }

    // The stream is a temporary, closed at the end of the statement, so a SetTime that follows is
    // not undone by a late flush.
    void Write(const std::string& text) const { std::ofstream(path) << text; }
    void SetTime(std::filesystem::file_time_type at) const { std::filesystem::last_write_time(path, at); }

    // Must stay above path, which is built from it; both exist before the constructor body creates
    // the directory.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qel-watch-" + std::to_string(::getpid()));
    std::filesystem::path path = dir / "topicsandconvs.json";
};

// Each step changes the file (or not) and says whether the watch must hand out its text again.
TEST_F(ContentFileWatchTest, HandsOutTheTextExactlyWhenTheBytesChanged)
{
    using namespace std::chrono_literals;
    const auto longAgo = std::filesystem::file_time_type::clock::now() - 1h;
    struct Step
    {
        const char* what;
        const char* text; // nullptr: the bytes stay
        bool keepTime;    // the time is set back to what it was before the write
        bool oldTime;     // the file's time is an hour ago afterwards
        bool changed;
    };
    // The last row expects no text though the bytes differ: "[2, 3]" and "[4, 5]" are both six
    // bytes and both dated longAgo. In the third row the file is fresh, and there the same
    // disguise must be seen through.
    const Step steps[] = {
        {"first read", "[1]", false, false, true},
        {"nothing done", nullptr, false, false, false},
        {"same size, same time, other bytes", "[2]", true, false, true},
        {"only touched", nullptr, false, false, false},
        {"settled", nullptr, false, true, false},
        {"settled, then the same bytes written", "[2]", false, false, false},
        {"settled, then longer", "[2, 3]", false, true, true},
        {"settled, then other bytes of the same size and time", "[4, 5]", true, true, false},
    };
    ContentFileWatch watch(path.string());
    for (const Step& s : steps)
    {
        // Taken before the write, which would replace it.
        std::filesystem::file_time_type before{};
        if (std::filesystem::exists(path))
            before = std::filesystem::last_write_time(path);
        if (s.text != nullptr)
            Write(s.text);
        else if (std::filesystem::exists(path))
            SetTime(std::filesystem::file_time_type::clock::now());
        if (s.keepTime)
            SetTime(before);
        if (s.oldTime)
            SetTime(longAgo);
        std::optional<std::string> text = watch.ReadIfChanged();
        EXPECT_EQ(text.has_value(), s.changed) << s.what;
        if (text && s.text != nullptr)
        {
            EXPECT_EQ(*text, s.text) << s.what;
        }
    }
}

TEST_F(ContentFileWatchTest, AFileThatCannotBeReadIsReadAgainOnceItCan)
{
    ContentFileWatch watch(path.string());
    Write("[1]");
    ASSERT_TRUE(watch.ReadIfChanged());
    std::filesystem::remove(path);
    EXPECT_THROW(watch.ReadIfChanged(), ContentError);
    Write("[1]");
    EXPECT_EQ(watch.ReadIfChanged(), "[1]") << "the same bytes as before the fault are read again";
    watch.Forget();
    EXPECT_EQ(watch.ReadIfChanged(), "[1]");
}

} // namespace

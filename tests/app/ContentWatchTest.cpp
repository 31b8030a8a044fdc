#include "app/ContentWatch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// Each kind of change is seen once, at the next poll, and only for the file it touched.
TEST(ContentWatchTest, SeesEachChangeOnceAndOnlyWhereItWas)
{
    const fs::path dir = fs::temp_directory_path() / ("qel-watch-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "content");
    std::ofstream(dir / "content" / "convs.json") << "[]";
    QEL::ContentWatch watch(dir.string(), dir.string());
    EXPECT_EQ(watch.Poll(), std::vector<std::string>{});

    std::ofstream(dir / "content" / "convs.json") << "[1]";
    EXPECT_EQ(watch.Poll(), std::vector<std::string>{"content/convs.json"}) << "grown";
    EXPECT_EQ(watch.Poll(), std::vector<std::string>{}) << "said once";

    // The same size, written later: the time tells.
    fs::last_write_time(dir / "content" / "convs.json",
                        fs::last_write_time(dir / "content" / "convs.json") + std::chrono::seconds(2));
    EXPECT_EQ(watch.Poll(), std::vector<std::string>{"content/convs.json"}) << "rewritten";

    std::ofstream(dir / "settings.json") << "{}";
    EXPECT_EQ(watch.Poll(), std::vector<std::string>{"settings.json"}) << "created";
    fs::remove(dir / "content" / "convs.json");
    EXPECT_EQ(watch.Poll(), std::vector<std::string>{"content/convs.json"}) << "removed";
    fs::remove_all(dir);
}

} // namespace

#include "app/DemoCopy.h"

#include "platform/net/Files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using QEL::DemoCopy;

class DemoCopyTest : public ::testing::Test
{
protected:
    DemoCopyTest()
    {
        root = fs::temp_directory_path() / ("qel-democopy-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "source");
        for (const char* part : {"content", "images"})
            fs::copy(fs::path(QEL_SOURCE_DIR) / "demo" / part, root / "source" / part,
                     fs::copy_options::recursive);
    }
    ~DemoCopyTest() override { fs::remove_all(root); }

    fs::path Source() const { return root / "source"; }
    fs::path Copy(const fs::path& base) const { return base / "qel"; }

    static std::string Read(const fs::path& file)
    {
        return Platform::Files::ReadAll(file.string()).value_or("<none>");
    }
    static void Write(const fs::path& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }
    static void Edit(const fs::path& file) { Write(file, Read(file) + "\n"); }

    // Every file of the source is in the copy, byte for byte.
    void ExpectWhole(const fs::path& base) const
    {
        int files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(Source()))
            if (entry.is_regular_file())
            {
                ++files;
                const fs::path rel = entry.path().lexically_relative(Source());
                EXPECT_EQ(Read(Copy(base) / rel), Read(entry.path())) << rel;
            }
        EXPECT_GT(files, 60);
    }

    // Runs Prepare in a child process that is killed with SIGKILL at its step number `at`; false when
    // the copy had fewer steps.
    bool KilledAt(const fs::path& base, int at) const
    {
        const pid_t child = ::fork();
        if (child == 0)
        {
            int steps = 0;
            DemoCopy::Prepare(Source(), base, [&](const std::string&) {
                if (steps++ == at)
                    ::raise(SIGKILL);
            });
            ::_exit(0);
        }
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (::waitpid(child, &status, WNOHANG) == 0)
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                ADD_FAILURE() << "the copy did not end";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return WIFSIGNALED(status);
    }

    fs::path root;
};

// A copy killed at each of its files and renames, the first time and when an older copy is refreshed,
// is whole at the next start, with the user's own files kept and no temporary folder left.
TEST_F(DemoCopyTest, AStartAfterACopyKilledAtAnyStepFindsAWholeCopy)
{
    for (const bool refresh : {false, true})
    {
        SCOPED_TRACE(refresh ? "refreshing an older copy" : "the first copy");
        int steps = 0;
        for (int at = 0;; ++at)
        {
            const fs::path base = root / ("base-" + std::to_string(at));
            if (refresh)
            {
                // A copy of an older demo, with settings of the user's; then the demo changes.
                Write(Source() / "content" / "convselectors.json", "{}");
                ASSERT_FALSE(DemoCopy::Prepare(Source(), base).dir.empty());
                Write(Copy(base) / "settings.json", R"({"hintDelay": 2})");
                fs::copy_file(fs::path(QEL_SOURCE_DIR) / "demo" / "content" / "convselectors.json",
                              Source() / "content" / "convselectors.json",
                              fs::copy_options::overwrite_existing);
            }
            if (!KilledAt(base, at))
                break;
            steps = at + 1;
            const DemoCopy::Result result = DemoCopy::Prepare(Source(), base);
            ASSERT_EQ(result.dir, Copy(base).string()) << result.error;
            EXPECT_EQ(result.notice, "") << "killed at step " << at;
            ExpectWhole(base);
            if (refresh)
            {
                EXPECT_EQ(Read(Copy(base) / "settings.json"), R"({"hintDelay": 2})");
            }
            std::vector<std::string> left;
            for (const auto& entry : fs::directory_iterator(base))
                left.push_back(entry.path().filename().string());
            EXPECT_EQ(left, std::vector<std::string>{"qel"}) << "killed at step " << at;
            fs::remove_all(base);
        }
        // Each demo file, the list, and the renames.
        EXPECT_GT(steps, 60);
    }
}

// What a start finds in the data folder, and what it does with it.
struct Found
{
    const char* name;
    std::function<void(const fs::path& copy, const fs::path& source)> arrange;
    bool replaced; // the copy is the source's demo afterwards
    bool notice;   // the start says the copy differs
};

TEST_F(DemoCopyTest, ABrokenOrStaleCopyIsReplacedAndTheUsersOwnEditIsKept)
{
    // The direct copy of old: a stop left an empty file or some of the pictures.
    const auto oldStyle = [](const fs::path& copy) { fs::remove(copy / ".demo-copy"); };
    const fs::path selectors = fs::path("content") / "convselectors.json";
    const std::vector<Found> cases = {
        {"old copy with an empty convs.json",
         [&](const fs::path& copy, const fs::path&) {
             oldStyle(copy);
             Write(copy / "content" / "convs.json", "");
         },
         true, false},
        {"old copy with 7 of the pictures",
         [&](const fs::path& copy, const fs::path&) {
             oldStyle(copy);
             std::vector<fs::path> pictures;
             for (const auto& entry : fs::directory_iterator(copy / "images"))
                 pictures.push_back(entry.path());
             for (std::size_t i = 7; i < pictures.size(); ++i)
                 fs::remove(pictures[i]);
         },
         true, false},
        {"old copy cut short in a file",
         [&](const fs::path& copy, const fs::path& source) {
             oldStyle(copy);
             Write(copy / selectors, Read(source / selectors).substr(0, 40));
         },
         true, false},
        {"whole old copy", [&](const fs::path& copy, const fs::path&) { oldStyle(copy); }, true, false},
        {"untouched copy of a demo changed since",
         [&](const fs::path&, const fs::path& source) { Edit(source / selectors); }, true, false},
        {"copy the user changed, demo unchanged",
         [&](const fs::path& copy, const fs::path&) { Edit(copy / selectors); }, false, false},
        {"copy the user changed, demo changed too",
         [&](const fs::path& copy, const fs::path& source) {
             Edit(copy / selectors);
             Write(source / "content" / "convs.json", Read(source / "content" / "convs.json") + " ");
         },
         false, true},
    };
    for (const Found& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path base = root / "base";
        fs::remove_all(base);
        fs::remove_all(Source());
        fs::create_directories(Source());
        for (const char* part : {"content", "images"})
            fs::copy(fs::path(QEL_SOURCE_DIR) / "demo" / part, Source() / part, fs::copy_options::recursive);
        ASSERT_FALSE(DemoCopy::Prepare(Source(), base).dir.empty());
        c.arrange(Copy(base), Source());
        const std::string mine = Read(Copy(base) / selectors);

        const DemoCopy::Result result = DemoCopy::Prepare(Source(), base);
        ASSERT_EQ(result.dir, Copy(base).string()) << result.error;
        EXPECT_EQ(!result.notice.empty(), c.notice) << result.notice;
        if (c.replaced)
        {
            ExpectWhole(base);
        }
        else
        {
            EXPECT_EQ(Read(Copy(base) / selectors), mine);
        }
        // The next start has nothing more to do, and says the same.
        EXPECT_EQ(DemoCopy::Prepare(Source(), base).notice, result.notice);
    }
}

} // namespace

#include "tests/support/Lines.h"

#include "model/SessionLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The programs as a user runs them, on files that are not what they should be: a pipe, a device, a
// file far too large, a full disk, an environment that names no home. Each run has a deadline (the
// `timeout` program, status 124 when it hangs), so that a wait for ever fails instead of holding the
// suite.
namespace
{

namespace fs = std::filesystem;

class BoundedFiles : public ::testing::Test
{
protected:
    BoundedFiles()
    {
        dir = fs::temp_directory_path() /
              ("qel-bounded-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        for (const char* part : {"content", "images"})
            fs::copy(fs::path(QEL_SOURCE_DIR) / "demo" / part, dir / "data" / part,
                     fs::copy_options::recursive);
        fifo = (dir / "pipe").string();
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    }
    ~BoundedFiles() override { fs::remove_all(dir); }

    // The exit status of `command` (the programs' paths put in for "qel" and "qel-content" at its
    // start) run from the test's folder, its standard error in err.txt.
    int Run(const std::string& environment, const std::string& program, const std::string& args,
            const std::string& out = "/dev/null") const
    {
        const std::string command = "cd " + dir.string() + " && " + environment + " timeout 20 " + program +
                                    " " + args + " >" + out + " 2>" + (dir / "err.txt").string();
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Qel(const std::string& args, const std::string& environment = "") const
    {
        return Run("XDG_DATA_HOME=" + (dir / "xdg").string() + " " + environment, QEL_BINARY,
                   "--headless --data " + (dir / "data").string() + " " + args);
    }
    int Content(const std::string& args, const std::string& out = "/dev/null") const
    {
        return Run("", QEL_CONTENT_PROGRAM, args, out);
    }
    std::vector<std::string> Said() const { return QEL::Testing::ReadLines(dir / "err.txt"); }

    fs::path dir;
    std::string fifo;
};

// Each option's file that is a pipe nobody writes or reads, or a device that never ends, is one line
// and status 2 before the game starts, never a wait: the same words for each.
TEST_F(BoundedFiles, AnOptionsFileThatWouldHoldTheGameIsOneLineAndStatus2)
{
    struct Case
    {
        std::string args;
        std::string said;
    };
    const Case cases[] = {
        {"--frames 5 --replay " + fifo, "qel: --replay: " + fifo + ": it is not a regular file"},
        {"--frames 5 --replay /dev/zero", "qel: --replay: /dev/zero: it is not a regular file"},
        {"--frames 5 --messages " + fifo, "qel: --messages " + fifo + ": it is a pipe that no program reads"},
        {"--frames 5 --record " + fifo, "qel: --record " + fifo + ": it is a pipe that no program reads"},
        {"--frames 5 --log " + fifo, "qel: --log " + fifo + ": it is a pipe that no program reads"},
        {"--autoplay 1 --soak-report " + fifo,
         "qel: --soak-report " + fifo + ": it is a pipe that no program reads"},
        {"--seconds 1 --screenshot-every 1 --screenshot-dir /dev/full",
         "qel: --screenshot-dir: expected a folder, got the file /dev/full"},
        {"--seconds 1e308", "qel: --seconds: expected a number of seconds above 0 and at most 31536000 (a "
                            "year), got 1e308"},
        {"--frames 5 --autoplay-input tap",
         "qel: --autoplay-input: only with --autoplay N (or --replay FILE)"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Qel(c.args), 2) << c.args;
        const std::vector<std::string> said = Said();
        EXPECT_EQ(said, std::vector<std::string>{c.said}) << c.args;
    }
}

// The log named by --log lost on a full disk fails the run with one line, as every other file the
// shell writes does.
TEST_F(BoundedFiles, ALostLogFailsTheRun)
{
    EXPECT_EQ(Qel("--frames 30 --log /dev/full"), 1);
    EXPECT_EQ(Said(), std::vector<std::string>{"qel: cannot write /dev/full: lines of the log are lost"});
}

// A session log that is a pipe (or a folder) where the month's log goes: the game plays on without
// waiting on it, from the game thread, and the report skips it, and a device, with a line each.
TEST_F(BoundedFiles, ALogThatIsNoFileHoldsNeitherTheGameNorTheReport)
{
    const fs::path logs = dir / "data" / QEL::SessionLog::Folder;
    fs::create_directories(logs);
    const double now = static_cast<double>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    // Today's month and the next day's, should the run cross into a new month.
    for (double when : {now, now + 86400})
    {
        const fs::path log = logs / QEL::SessionLog::FileNameFor(when);
        if (!fs::exists(log))
        {
            ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
        }
    }
    EXPECT_EQ(Qel("--autoplay 1 --seed 2"), 0);

    fs::create_directories(logs / "folder.jsonl");
    fs::create_symlink("/dev/zero", logs / "device.jsonl");
    EXPECT_EQ(Content("report " + (dir / "data").string()), 0);
    const std::vector<std::string> said = Said();
    for (const std::string& name :
         {QEL::SessionLog::FileNameFor(now), std::string("folder.jsonl"), std::string("device.jsonl")})
    {
        EXPECT_EQ(std::count_if(said.begin(), said.end(),
                                [&](const std::string& l) {
                                    return l.find(name) != std::string::npos &&
                                           l.find("; it is skipped") != std::string::npos;
                                }),
                  1)
            << name;
    }
}

// Output lost on a full disk fails the program that wrote it.
TEST_F(BoundedFiles, ContentToolOutputLostOnAFullDiskFailsTheRun)
{
    const std::string demo = std::string(QEL_SOURCE_DIR) + "/demo";
    for (const std::string& args :
         {"check " + demo + " --json", "check " + demo, "play " + demo + " 'Weather 1'", "fonts " + demo})
    {
        EXPECT_EQ(Content(args, "/dev/full"), 2) << args;
        EXPECT_EQ(Said(),
                  std::vector<std::string>{
                      "qel-content: cannot write the standard output; what it printed is incomplete"})
            << args;
        EXPECT_EQ(Content(args), 0) << args;
    }
}

// A content file far past the reader's limit (sparse: it takes no disk) is refused by the font report
// as by the reader, never read whole.
TEST_F(BoundedFiles, TheFontReportRefusesWhatTheReaderRefuses)
{
    const fs::path convs = dir / "data" / "content" / "convs.json";
    fs::resize_file(convs, 300u << 20);
    EXPECT_EQ(Content("fonts " + (dir / "data").string(), (dir / "out.txt").string()), 2);
    const std::vector<std::string> out = QEL::Testing::ReadLines(dir / "out.txt");
    EXPECT_NE(std::find(out.begin(), out.end(),
                        "convs.json: cannot read " + convs.string() +
                            ": it has 314572800 bytes, more than the 268435456 a content file may have"),
              out.end());
}

// A HOME that is not there, or a relative XDG_DATA_HOME, is one line and status 2: no folder is made
// at that path.
TEST_F(BoundedFiles, NoFolderIsMadeForAnUnusableHome)
{
    const std::string home = (dir / "no-such-home").string();
    EXPECT_EQ(Run("env -u XDG_DATA_HOME HOME=" + home, QEL_BINARY, "--headless --frames 1"), 2);
    EXPECT_EQ(Said().size(), 1u);
    EXPECT_NE(Said().front().find("HOME is \"" + home + "\", which is not a folder"), std::string::npos);
    EXPECT_FALSE(fs::exists(home));

    EXPECT_EQ(Run("XDG_DATA_HOME=relative/share", QEL_BINARY, "--headless --frames 1"), 2);
    EXPECT_EQ(Said().size(), 1u);
    EXPECT_NE(Said().front().find("XDG_DATA_HOME is \"relative/share\", not an absolute path"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "relative"));
}

} // namespace

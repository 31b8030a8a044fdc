/*
 * Runs file replacement, picture saving and the clean-up of leftover temporaries against a real
 * directory on disk. Each test builds its own scratch folder, provokes a failure or a refusal,
 * then looks at what remains there, so a stray temporary shows up as well as damaged content. The
 * full-disk case lowers a limit of the whole process, so it must be lifted before other files are
 * written. The clean-up case needs a process id that has really ended, which it gets from a forked
 * child.
 */
#include "platform/net/Files.h"

#include "platform/graphics/Picture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Platform;
namespace fs = std::filesystem;

namespace
{

struct Folder
{
    Folder() { fs::create_directories(dir); }
    ~Folder() { fs::remove_all(dir); }
    // Directory iteration has no fixed order, so comparing the result with a list is sound only
    // while at most one name is expected.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // Tests in one process share this path, so two of these must not be alive at once: the first
    // destructor would delete the other's files.
    fs::path dir = fs::temp_directory_path() / ("qel-files-" + std::to_string(::getpid()));
};

// The disk is full once a file would grow past `bytes`: writes fail (EFBIG) as on a full disk.
struct FullDiskAt
{
    explicit FullDiskAt(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process; it is ignored before the limit drops, and restored
        // after the limit is back.
        previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        // Lowering just the soft limit lets an unprivileged process raise it again.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDiskAt()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousSignal);
    }
    rlimit previous{};
    void (*previousSignal)(int) = nullptr;
};

} // namespace

TEST(FilesTest, AWriteIsWholeOrLeavesTheOldFileAndNoTemporaryFile)
{
    Folder folder;
    const std::string path = (folder.dir / "out.txt").string();
    // The unnamed stream closes at the end of the statement, so the bytes are on file before the
    // next call.
    std::ofstream(path) << "old";

    std::string error;
    EXPECT_FALSE(Files::WriteAtomically(
        path, [](std::FILE* f) { return std::fputs("half", f) >= 0 && false; }, &error));
    EXPECT_EQ(*Files::ReadAll(path), "old");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.txt"});

    EXPECT_TRUE(Files::WriteAtomically(
        path, [](std::FILE* f) { return std::fputs("new", f) >= 0; }, &error))
        << error;
    EXPECT_EQ(*Files::ReadAll(path), "new");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.txt"});
}

TEST(FilesTest, AScreenshotOnAFullDiskFailsAndKeepsThePictureThatWasThere)
{
    Folder folder;
    const std::string path = (folder.dir / "shot.png").string();
    std::ofstream(path) << "the earlier picture";
    Picture big(512, 512, {});
    // A flat picture could compress to less than 4096 bytes and save successfully; varied pixels
    // keep the file above the limit.
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            big.SetPixel(x, y, static_cast<std::uint32_t>(x * 2654435761u ^ y * 40503u) | 0xffu);
    std::string error;
    {
        FullDiskAt full(4096);
        EXPECT_FALSE(big.SavePng(path, &error));
    }
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(*Files::ReadAll(path), "the earlier picture");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"shot.png"});
    // The same picture now saves, so the earlier failure came from the limit.
    EXPECT_TRUE(big.SavePng(path, &error)) << error;
}

TEST(FilesTest, WhatIsNotARegularFileIsNeverWrittenOver)
{
    Folder folder;
    ::mkfifo((folder.dir / "pipe").c_str(), 0600);
    for (const std::string& path :
         {std::string("/dev/null"), folder.dir.string(), (folder.dir / "pipe").string()})
    {
        std::string error;
        // The callback reports success, so the refusal comes from the kind of path.
        EXPECT_FALSE(Files::WriteAtomically(
            path, [](std::FILE*) { return true; }, &error))
            << path;
        EXPECT_EQ(error, "it is not a regular file") << path;
    }
    struct stat device
    {
    };
    // Replacing by rename could have put a regular file here.
    ASSERT_EQ(::stat("/dev/null", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"pipe"});
}

// What a killed writer left is its temporaries, named by its process: they go once that process is
// gone, and nothing else does (a live writer's, or a file that only looks like one).
TEST(FilesTest, RemovesTheTemporariesOfWritersThatAreGone)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    // A failed fork gives -1, and waitpid(-1) would wait for any child. Reaping matters too: an
    // unreaped child still holds its id.
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string gone = std::to_string(child);
    const std::string live = std::to_string(::getpid());
    Folder folder;
    struct Case
    {
        std::string name;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"a.png.tmp-" + gone + "-0", true},
        {"convs.json.tmp-" + gone + "-import", true},
        {"convs.json.tmp-" + gone + "-import.tmp-" + gone + "-3", true},
        {"b.png.tmp-" + live + "-0", false},
        {"b.png.tmp-" + live + "-import.tmp-" + gone + "-1", false}, // its writer is the live one
        {"c.png.tmp-x-0", false},
        {"c.png.tmp-" + gone, false},
        {"d.png", false},
    };
    for (const Case& c : cases)
        std::ofstream(folder.dir / c.name) << "bytes";
    fs::create_directories(folder.dir / ("e.tmp-" + gone + "-0")); // a folder is no file of a writer

    // Three rows are marked as removed; the folder does not count.
    EXPECT_EQ(Files::RemoveLeftovers(folder.dir.string()), 3u);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(folder.dir / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::exists(folder.dir / ("e.tmp-" + gone + "-0")));
    EXPECT_EQ(Files::RemoveLeftovers((folder.dir / "missing").string()), 0u);
}

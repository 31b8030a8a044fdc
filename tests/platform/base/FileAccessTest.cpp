#include "platform/base/FileAccess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using Platform::FileAccess;
namespace fs = std::filesystem;

namespace
{

struct Folder
{
    Folder() { fs::create_directories(dir); }
    ~Folder() { fs::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }
    fs::path dir = fs::temp_directory_path() / ("qel-file-access-" + std::to_string(::getpid()));
};

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// `step` run in a child process that must end within a few seconds: a blocking open of a pipe would
// wait there for ever, and the child is killed at the deadline instead. The child's exit status.
int WithinDeadline(const std::function<bool()>& step)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(step() ? 0 : 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1; // hung
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

} // namespace

// Only a regular file within its limit is read; everything else is refused at once with why, before a
// byte is read: a pipe without a writer, a device that never ends, a folder, a sparse file past the
// limit (made here, taking no disk), and a link to a pipe.
TEST(FileAccessTest, AnInputIsARegularFileWithinItsLimit)
{
    Folder folder;
    const std::string small = folder.Path("small.json");
    Write(small, "[1, 2]");
    const std::string fifo = folder.Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = folder.Path("huge");
    Write(huge, "");
    fs::resize_file(huge, 3u << 30);
    const std::string link = folder.Path("link");
    fs::create_symlink(fifo, link);
    const std::string socketPath = folder.Path("socket");
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    std::string error;
    EXPECT_EQ(FileAccess::ReadInput(small, {6, "a content file"}, error).value_or("<none>"), "[1, 2]");
    struct Case
    {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {fifo, "it is not a regular file"},
        {link, "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {socketPath, "it is not a regular file"},
        {folder.dir.string(), "it is a folder, not a file"},
        {small + ".missing", "No such file or directory"},
        {huge, "it has 3221225472 bytes, more than the 268435456 a content file may have"},
        {small, "it has 6 bytes, more than the 5 a content file may have"},
    };
    for (const Case& c : cases)
    {
        const std::uint64_t limit = c.path == small ? 5 : 256u << 20;
        EXPECT_EQ(WithinDeadline([&] {
                      std::string why;
                      return !FileAccess::ReadInput(c.path, {limit, "a content file"}, why) && why == c.error;
                  }),
                  0)
            << c.path << ": expected \"" << c.error << "\" at once";
    }
    ::close(listening);
}

// An output is opened without waiting: a pipe that nothing reads is refused at once, one that a
// program reads is written when the user named it; a file of the program's own is a regular file
// only, never a device, a pipe or a link. Replace empties a file, Append adds to it.
TEST(FileAccessTest, AnOutputNeverWaitsAndIsAFileUnlessTheUserNamedIt)
{
    using Mode = FileAccess::Mode;
    using Named = FileAccess::Named;
    Folder folder;
    const std::string fifo = folder.Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string file = folder.Path("log.jsonl");
    Write(file, "old\n");
    const std::string link = folder.Path("link.jsonl");
    fs::create_symlink(file, link);

    for (Named named : {Named::ByUser, Named::ByProgram})
        EXPECT_EQ(WithinDeadline([&] {
                      std::string why;
                      return !FileAccess::OpenOutput(fifo, Mode::Append, named, why) &&
                             why == (named == Named::ByUser ? "it is a pipe that no program reads"
                                                            : "it is not a regular file");
                  }),
                  0);

    std::string error;
    {
        // A reader at the other end: the user's pipe is taken, the program's own never.
        FileAccess::Descriptor reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
        ASSERT_TRUE(reader);
        FileAccess::Descriptor out = FileAccess::OpenOutput(fifo, Mode::Append, Named::ByUser, error);
        ASSERT_TRUE(out) << error;
        ASSERT_EQ(::write(out.Get(), "x\n", 2), 2);
        char got[2] = {};
        EXPECT_EQ(::read(reader.Get(), got, 2), 2);
        EXPECT_FALSE(FileAccess::OpenOutput(fifo, Mode::Append, Named::ByProgram, error));
    }

    EXPECT_TRUE(FileAccess::OpenOutput("/dev/null", Mode::Append, Named::ByUser, error)) << error;
    EXPECT_FALSE(FileAccess::OpenOutput("/dev/null", Mode::Append, Named::ByProgram, error));
    EXPECT_EQ(error, "it is not a regular file");
    EXPECT_FALSE(FileAccess::OpenOutput(folder.dir.string(), Mode::Replace, Named::ByUser, error));
    EXPECT_EQ(error, "it is a folder, not a file");
    EXPECT_FALSE(FileAccess::OpenOutput(link, Mode::Append, Named::ByProgram, error));

    std::FILE* appended = FileAccess::OpenOutputStream(file, Mode::Append, Named::ByProgram, error);
    ASSERT_NE(appended, nullptr) << error;
    std::fputs("new\n", appended);
    std::fclose(appended);
    EXPECT_EQ(FileAccess::ReadInput(file, {100, "a log"}, error).value_or(""), "old\nnew\n");
    std::FILE* replaced = FileAccess::OpenOutputStream(file, Mode::Replace, Named::ByUser, error);
    ASSERT_NE(replaced, nullptr) << error;
    std::fputs("only\n", replaced);
    std::fclose(replaced);
    EXPECT_EQ(FileAccess::ReadInput(file, {100, "a log"}, error).value_or(""), "only\n");
}

/*
 * Kills a real prefetch process in the middle of a download and checks what it leaves on disk,
 * then runs it again to completion. StartPrefetch launches the program and AwaitExit collects its
 * wait status, while a local PictureServer holds the third picture half sent so that the kill
 * lands at a known point. The server counts requests across both runs, which shows that the second
 * run does not fetch finished pictures again.
 */
#include "support/PictureServer.h"

#include "media/CardImage.h"
#include "platform/net/Files.h"
#include "tools/DataFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using QEL::CardImage;

namespace
{

// `qel-content prefetch DIR` in a process of its own, its output thrown away.
pid_t StartPrefetch(const std::string& dataDir)
{
    pid_t pid = ::fork();
    // In the child, a successful execl never returns. If it fails, _exit ends the process with 127
    // without flushing output buffers copied from the test process or running its exit handlers.
    if (pid == 0)
    {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execl(QEL_CONTENT_PROGRAM, "qel-content", "prefetch", dataDir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// The child's wait status; a child still running after a minute is killed, so that a hung run
// fails the test (as killed) instead of stalling it.
int AwaitExit(pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child is still running, so the loop ends as soon as
    // the child has been collected.
    while (::waitpid(pid, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            // The second wait blocks until the killed child is collected, so no zombie remains and
            // the status reports SIGKILL.
            ADD_FAILURE() << "qel-content prefetch still running after a minute";
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    // With an error code, a folder that cannot be opened gives an empty list instead of an
    // exception. The test polls the images folder while the first run may not have created it yet.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    return names;
}

bool AnyEndsWith(const std::vector<std::string>& names, const std::string& end)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.ends_with(end); });
}

} // namespace

TEST(CrashSafetyTest, AProcessKilledDuringADownloadLeavesOnlyWholePicturesAndTheNextRunFetchesTheRest)
{
    QEL::Testing::PictureServer server;
    QEL::ToolFixtures::DataFolder data;
    const std::string whole1 = server.Url("/pics/one.png");
    const std::string whole2 = server.Url("/pics/two.png");
    const std::string cut = server.Url("/half/three.png");
    std::string vocabulary;
    // The list is still empty only for the first entry, so the comma is written before every later
    // one.
    for (const auto& [id, url] : {std::pair{"one", whole1}, {"two", whole2}, {"three", cut}})
        vocabulary += std::string(vocabulary.empty() ? "" : ", ") + '"' + id + R"(": {"symbolId": ")" + id +
                      R"(", "symbolUri": ")" + url + "\"}";
    data.Write("convs.json", R"([{"name": "Pictures 1", "vocabulary": {)" + vocabulary +
                                 R"(}, "dialogue": [{"sentence": [{"text": "one", "symbolId": "one"}]}]}])");
    data.Write("topicsandconvs.json", "[]");
    data.Write("convselectors.json", "[]");
    const std::filesystem::path images = std::filesystem::path(data.Path()) / "images";
    const std::string cutName = CardImage::LocalFileName(cut);

    // The first run gets the two whole pictures and is killed while the third is half way.
    server.holdAfterHalf = true;
    pid_t first = StartPrefetch(data.Path());
    // A request for the third picture shows that its download has begun, not that anything is on
    // disk yet, so the files are polled for afterwards.
    ASSERT_TRUE(server.AwaitRequests("/half/three.png", 1));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Set anew on each pass of the loop condition, so after the loop it tells whether the state
    // was reached or the minute ran out.
    bool halfWay = false;
    while (!(halfWay = Platform::Files::Exists((images / CardImage::LocalFileName(whole1)).string()) &&
                       Platform::Files::Exists((images / CardImage::LocalFileName(whole2)).string()) &&
                       AnyEndsWith(FilesIn(images), ".part")) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(first, SIGKILL);
    // The kill comes before this check, so a failure here does not leave the held process running.
    ASSERT_TRUE(halfWay) << "the first run never had both whole pictures and a partial one";
    int status = AwaitExit(first);
    // Had the process ended by itself before the signal, the files would not show the state after
    // a crash.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    std::vector<std::string> left = FilesIn(images);
    EXPECT_TRUE(AnyEndsWith(left, ".part")) << "the killed run's temporary file stays until the next run";
    EXPECT_FALSE(Platform::Files::Exists((images / cutName).string())) << "no partial picture under its name";
    for (const std::string& name : left)
    {
        // The temporary file is expected to be incomplete, so only names ending in .png must pass
        // the picture check, where an empty string means no fault.
        if (name.ends_with(".png"))
        {
            EXPECT_EQ(CardImage::CheckPicture(*Platform::Files::ReadAll((images / name).string())), "")
                << name;
        }
    }

    // The next run removes the stale file and fetches only the picture that is missing.
    server.holdAfterHalf = false;
    status = AwaitExit(StartPrefetch(data.Path()));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::vector<std::string> after = FilesIn(images);
    EXPECT_FALSE(AnyEndsWith(after, ".part"));
    // The list takes in every entry of the folder, so three means the three pictures and nothing
    // left over.
    EXPECT_EQ(after.size(), 3u);
    for (const std::string& name : after)
        EXPECT_EQ(CardImage::CheckPicture(*Platform::Files::ReadAll((images / name).string())), "") << name;
    // The counts cover both runs: the whole pictures were fetched once by the first run, the cut
    // one once by each.
    EXPECT_EQ(server.Requests("/pics/one.png"), 1);
    EXPECT_EQ(server.Requests("/pics/two.png"), 1);
    EXPECT_EQ(server.Requests("/half/three.png"), 2);
}

/*
 * Runs HttpDownloader against a test server and checks both the reported outcome and what is left
 * on disk. The helpers turn the callback of Start into a future, so a test can either block for
 * the result or act while the download is under way. The downloaders share a manual clock, which
 * makes timeouts depend on the test alone. Fetch is exercised separately, as a static call that
 * returns the body instead of writing a file.
 */
#include "platform/net/HttpDownloader.h"

#include "support/ManualClock.h"
#include "support/PictureServer.h"

#include "platform/net/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <unistd.h>

using namespace Platform;
using namespace std::chrono_literals;

namespace
{

struct Outcome
{
    bool ok = false;
    std::string error;
};

// The callback may run after this function has returned, so it shares ownership of the promise. A
// promise accepts one value only: a second completion call would throw from set_value.
std::future<Outcome> StartDownload(HttpDownloader& downloader, const std::string& url,
                                   const std::string& path, std::chrono::milliseconds timeout = 5s,
                                   HttpDownloader::Check check = nullptr)
{
    auto result = std::make_shared<std::promise<Outcome>>();
    downloader.Start(url, path, timeout, std::move(check), [result](bool ok, const std::string& error) {
        result->set_value({ok, error});
    });
    return result->get_future();
}

// Blocks without a limit of its own. Under a manual clock that nobody advances, the timeout cannot
// end a download that hangs.
Outcome Download(HttpDownloader& downloader, const std::string& url, const std::string& path,
                 std::chrono::milliseconds timeout = 5s, HttpDownloader::Check check = nullptr)
{
    return StartDownload(downloader, url, path, timeout, std::move(check)).get();
}

} // namespace

TEST(HttpDownloaderTest, WritesTheTargetOnlyWhenTheWholeBodyArrived)
{
    QEL::Testing::PictureServer server;
    auto dir = std::filesystem::temp_directory_path() / ("qel-http-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Time stands still unless the test moves it: no timeout passes because the machine is slow.
    auto clock = std::make_shared<QEL::Testing::ManualClock>();
    HttpDownloader downloader(HttpDownloader::Limits{}, clock);

    std::string target = (dir / "ok.png").string();
    Outcome ok = Download(downloader, server.Url("/pics/a.png"), target);
    EXPECT_TRUE(ok.ok) << ok.error;
    EXPECT_GT(*Files::Size(target), 1000u);

    struct Case
    {
        std::string path, error;
    };
    // An empty error means that only the failure itself is checked, not its wording.
    const Case cases[] = {
        {"/missing.png", "HTTP status 404"}, {"/error.png", "HTTP status 500"}, {"/short.png", ""}};
    for (const Case& c : cases)
    {
        // The cases share one file name, so a file left by one would also fail the next.
        std::string file = (dir / "failed.png").string();
        Outcome failed = Download(downloader, server.Url(c.path), file);
        EXPECT_FALSE(failed.ok) << c.path;
        if (!c.error.empty())
        {
            EXPECT_EQ(failed.error, c.error);
        }
        EXPECT_FALSE(Files::Exists(file)) << c.path;
    }

    // A body over the size limit is refused, whether or not the server announced its length.
    HttpDownloader::Limits small;
    small.maxBytes = 1000;
    HttpDownloader limited(small, clock);
    for (const char* path : {"/pics/big.png", "/chunked.png"})
    {
        Outcome tooLarge = Download(limited, server.Url(path), (dir / "big.png").string());
        EXPECT_EQ(tooLarge.error, "too large: more than 1000 bytes") << path;
        EXPECT_FALSE(Files::Exists((dir / "big.png").string())) << path;
    }

    // The same chunked body succeeds under the default limits, so its refusal above came from
    // maxBytes. The file is removed to leave ok.png alone for the final listing.
    EXPECT_TRUE(Download(downloader, server.Url("/chunked.png"), (dir / "chunked.png").string()).ok);
    std::filesystem::remove(dir / "chunked.png");

    // The caller's check refuses a complete body; a stalled body ends at the timeout.
    Outcome refused = Download(downloader, server.Url("/pics/b.png"), (dir / "b.png").string(), 5s,
                               [](const std::string&) { return std::string("not wanted"); });
    EXPECT_EQ(refused.error, "not wanted");
    // Started without waiting, because this thread has to move the clock while the body is
    // stalled.
    auto stalled = StartDownload(downloader, server.Url("/stall.png"), (dir / "s.png").string(), 500ms);
    // The request must have reached the server before time moves. Advancing too early could come
    // before the 500 ms start to count, and get() would then wait forever.
    ASSERT_TRUE(server.AwaitRequests("/stall.png", 1));
    clock->Advance(500ms);
    Outcome timedOut = stalled.get();
    EXPECT_FALSE(timedOut.ok);
    EXPECT_EQ(timedOut.error, "timed out after 500 ms");

    // One listing covers the targets of the failed downloads as well as any temporary names.
    std::vector<std::string> left;
    for (auto& entry : std::filesystem::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"ok.png"}) << "no temporary file stays behind";
    std::filesystem::remove_all(dir);
}

TEST(HttpDownloaderTest, FetchesOnlyHttpAndHttps)
{
    std::string error;
    EXPECT_FALSE(HttpDownloader::Fetch("file:///etc/hostname", 1s, {}, error).has_value());
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(HttpDownloader::Fetch("ftp://127.0.0.1/x.png", 1s, {}, error).has_value());

    QEL::Testing::PictureServer server;
    auto body = HttpDownloader::Fetch(server.Url("/pics/a.png"), 30s, {}, error);
    ASSERT_TRUE(body.has_value()) << error;
    // A PNG starts with the byte 0x89, so its letters sit at positions 1 to 3.
    EXPECT_EQ(body->substr(1, 3), "PNG");
}

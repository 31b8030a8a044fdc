#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Platform
{

class WaitClock;

// HTTP GET of files over http and https only (redirects too), as concurrent transfers on one
// download thread of its own (and a few that finish the files): many downloads at once, no thread
// per download. A download goes into a
// temporary file beside its target and is renamed onto the target only when the whole body arrived
// with a success status, was flushed to disk and passed the caller's check, so a file under the
// target name is always whole. Also fetches single URLs into memory, blocking, for callers that must
// wait.
class HttpDownloader
{
public:
    struct Limits
    {
        long connectTimeoutMs = 10'000;
        long lowSpeedBytesPerSecond = 100; // slower than this for lowSpeedSeconds ends a transfer
        long lowSpeedSeconds = 10;
        long maxHostConnections = 100;
        std::int64_t maxBytes = 16 << 20;
    };

    // Runs on one of the downloader's threads with the complete temporary file; returns "" to accept
    // it or why not.
    using Check = std::function<std::string(const std::string& tempPath)>;
    // Runs on one of the downloader's threads once the download has ended; `error` says why when !ok.
    using Done = std::function<void(bool ok, const std::string& error)>;

    HttpDownloader();
    // `clock` measures each transfer's timeout; nullptr is the real clock.
    explicit HttpDownloader(Limits limits, std::shared_ptr<WaitClock> clock = nullptr);
    ~HttpDownloader(); // ends the transfers still running (their Done reports it) and the thread
    HttpDownloader(const HttpDownloader&) = delete;
    HttpDownloader& operator=(const HttpDownloader&) = delete;

    // Starts downloading `url` into `path`; `timeout` (by the clock) bounds the whole transfer.
    void Start(const std::string& url, const std::string& path, std::chrono::milliseconds timeout,
               Check check, Done done);

    // The body of `url`, blocking the calling thread for at most `timeout` by `clock` (nullptr: the
    // real one); nothing on failure.
    static std::optional<std::string> Fetch(const std::string& url, std::chrono::milliseconds timeout,
                                            const Limits& limits, std::string& error,
                                            const std::shared_ptr<WaitClock>& clock = nullptr);

    // Removes the temporary files in `folder` that processes which no longer run left behind (a
    // killed process never renames or removes its own).
    static void RemoveStaleTemporaryFiles(const std::string& folder);

private:
    struct State;

    std::unique_ptr<State> _state;
};

} // namespace Platform

#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Platform
{

// HTTP GET of files over http and https only (redirects too), as libcurl multi transfers on one
// download thread of its own: many downloads at once, no thread per download. A download goes into a
// temporary file beside its target and is renamed onto the target only when the whole body arrived
// with a success status and passed the caller's check, so a file under the target name is always
// whole. Also fetches single URLs into memory, blocking, for callers that must wait.
class HttpDownloader
{
public:
    struct Limits
    {
        long connectTimeoutMs = 10'000;
        long lowSpeedBytesPerSecond = 100; // slower than this for lowSpeedSeconds ends a transfer
        long lowSpeedSeconds = 10;
        long maxHostConnections = 32;
        std::int64_t maxBytes = 16 << 20;
    };

    // Runs on the download thread with the complete temporary file; returns "" to accept it or why not.
    using Check = std::function<std::string(const std::string& tempPath)>;
    // Runs on the download thread once the download has ended; `error` says why when !ok.
    using Done = std::function<void(bool ok, const std::string& error)>;

    HttpDownloader();
    explicit HttpDownloader(Limits limits);
    ~HttpDownloader(); // ends the transfers still running (their Done reports it) and the thread
    HttpDownloader(const HttpDownloader&) = delete;
    HttpDownloader& operator=(const HttpDownloader&) = delete;

    // Starts downloading `url` into `path`; `timeout` bounds the whole transfer.
    void Start(const std::string& url, const std::string& path, std::chrono::milliseconds timeout,
               Check check, Done done);

    // The body of `url`, blocking the calling thread for at most `timeout`; nothing on failure.
    static std::optional<std::string> Fetch(const std::string& url, std::chrono::milliseconds timeout,
                                            const Limits& limits, std::string& error);

private:
    struct Request;
    struct Transfer;

    void Run();
    void Begin(std::unique_ptr<Request> request);
    void Finish(Transfer* transfer, int curlResult);

    Limits _limits;
    void* _multi = nullptr; // CURLM*, used on the download thread after construction
    std::mutex _mutex;
    std::vector<std::unique_ptr<Request>> _queue;      // guarded by _mutex
    bool _stopping = false;                            // guarded by _mutex
    std::vector<std::unique_ptr<Transfer>> _transfers; // download thread only
    std::thread _thread;
};

} // namespace Platform

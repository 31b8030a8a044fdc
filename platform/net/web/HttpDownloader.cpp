#include "platform/net/HttpDownloader.h"

#include "platform/net/WaitClock.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <emscripten/fetch.h>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

// In the page the browser's fetch downloads: synchronous fetches, each on one of a few worker
// threads (the game thread may be waiting for them, so they must not need it), at most
// `Limits::maxHostConnections` at once. As on the desktop, a body goes to NAME.N.part and is renamed
// onto NAME only when whole, with a success status, and accepted by the caller's check.
namespace Platform
{
namespace
{

constexpr std::string_view TempSuffix = ".part";
constexpr long MaxWorkers = 8; // the browser's own limit per host is six to eight

std::string DescribeDuration(std::chrono::milliseconds duration)
{
    long ms = static_cast<long>(duration.count());
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

bool IsHttp(const std::string& url)
{
    // Relative URLs resolve against the page, which is served over http(s).
    const size_t colon = url.find(':');
    const size_t slash = url.find('/');
    if (colon == std::string::npos || (slash != std::string::npos && slash < colon))
        return true;
    const std::string scheme = url.substr(0, colon);
    return scheme == "http" || scheme == "https";
}

// One blocking GET; the body, or nothing with `error` set.
std::optional<std::string> Get(const std::string& url, std::chrono::milliseconds timeout,
                               std::int64_t maxBytes, std::string& error)
{
    if (!IsHttp(url))
    {
        error = "only http and https URLs are fetched: " + url;
        return std::nullopt;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS;
    attr.timeoutMSecs = static_cast<unsigned long>(std::max<long long>(1, timeout.count()));
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
    if (fetch == nullptr)
    {
        error = "cannot fetch " + url;
        return std::nullopt;
    }
    std::optional<std::string> body;
    if (fetch->status == 0)
        error =
            fetch->readyState < 4 ? "timed out after " + DescribeDuration(timeout) : "no answer from " + url;
    else if (fetch->status < 200 || fetch->status >= 300)
        error = "HTTP status " + std::to_string(fetch->status);
    else if (static_cast<std::int64_t>(fetch->numBytes) > maxBytes)
        error = "larger than " + std::to_string(maxBytes) + " bytes";
    else
        body.emplace(fetch->data, static_cast<size_t>(fetch->numBytes));
    emscripten_fetch_close(fetch);
    return body;
}

} // namespace

struct HttpDownloader::State
{
    struct Request
    {
        std::string url;
        std::string path;
        std::chrono::milliseconds timeout;
        Check check;
        Done done;
    };

    Limits limits;
    std::shared_ptr<WaitClock> clock;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Request> queue;
    std::vector<std::thread> workers;
    bool stopping = false;
    unsigned long counter = 0;

    void Run();
    void Download(Request& request, const std::string& temp);
};

HttpDownloader::HttpDownloader() : HttpDownloader(Limits{}) {}

HttpDownloader::HttpDownloader(Limits limits, std::shared_ptr<WaitClock> clock)
    : _state(std::make_unique<State>())
{
    _state->limits = limits;
    _state->clock = clock ? std::move(clock) : WaitClock::Real();
}

HttpDownloader::~HttpDownloader()
{
    {
        std::lock_guard lock(_state->mutex);
        _state->stopping = true;
    }
    _state->wake.notify_all();
    for (std::thread& worker : _state->workers)
        worker.join();
    for (State::Request& request : _state->queue)
        if (request.done)
            request.done(false, "the downloader was stopped");
}

void HttpDownloader::Start(const std::string& url, const std::string& path, std::chrono::milliseconds timeout,
                           Check check, Done done)
{
    {
        std::lock_guard lock(_state->mutex);
        _state->queue.push_back({url, path, timeout, std::move(check), std::move(done)});
        const long most = std::clamp<long>(_state->limits.maxHostConnections, 1, MaxWorkers);
        // Workers start on the game thread, which a browser needs to start them.
        if (static_cast<long>(_state->workers.size()) < most && !_state->queue.empty())
            _state->workers.emplace_back([state = _state.get()] { state->Run(); });
    }
    _state->wake.notify_one();
}

void HttpDownloader::State::Run()
{
    while (true)
    {
        Request request;
        std::string temp;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping)
                return;
            request = std::move(queue.front());
            queue.pop_front();
            temp = request.path + "." + std::to_string(++counter) + std::string(TempSuffix);
        }
        Download(request, temp);
    }
}

void HttpDownloader::State::Download(Request& request, const std::string& temp)
{
    std::string error;
    std::optional<std::string> body = Get(request.url, request.timeout, limits.maxBytes, error);
    std::error_code ec;
    if (body)
    {
        std::FILE* file = std::fopen(temp.c_str(), "wb");
        bool written = file != nullptr && std::fwrite(body->data(), 1, body->size(), file) == body->size();
        written = file != nullptr && std::fclose(file) == 0 && written;
        if (!written)
            error = "cannot write " + temp;
        if (error.empty() && request.check)
            error = request.check(temp);
        if (error.empty())
        {
            std::filesystem::rename(temp, request.path, ec);
            if (ec)
                error = "cannot rename onto " + request.path + ": " + ec.message();
        }
        if (!error.empty())
            std::filesystem::remove(temp, ec);
    }
    if (request.done)
        request.done(error.empty(), error);
}

std::optional<std::string> HttpDownloader::Fetch(const std::string& url, std::chrono::milliseconds timeout,
                                                 const Limits& limits, std::string& error,
                                                 const std::shared_ptr<WaitClock>&)
{
    // A synchronous fetch is for worker threads only: the caller (the game thread) waits for one.
    std::optional<std::string> body;
    std::thread worker([&] { body = Get(url, timeout, limits.maxBytes, error); });
    worker.join();
    return body;
}

void HttpDownloader::RemoveStaleTemporaryFiles(const std::string& folder)
{
    // The page's files live as long as the page (IndexedDB keeps only what was synced whole).
    std::error_code ec;
    std::filesystem::directory_iterator entries(folder, ec);
    if (ec)
        return;
    for (const auto& entry : entries)
    {
        const std::string name = entry.path().filename().string();
        if (name.size() > TempSuffix.size() && name.ends_with(TempSuffix))
            std::filesystem::remove(entry.path(), ec);
    }
}

} // namespace Platform

#include "platform/net/HttpDownloader.h"

#include "platform/base/FileAccess.h"
#include "platform/net/WaitClock.h"

#include <SDL_thread.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Platform
{
namespace
{

constexpr std::string_view TempSuffix = ".part";

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// NAME.PID-N.part: the process id tells a later process whether the file is still being written.
std::string TempPathFor(const std::string& path)
{
    static std::atomic<unsigned long> counter{0};
    return path + "." + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) +
           std::string(TempSuffix);
}

// The process that writes a temporary file, from its name; nothing when the name has no process id.
std::optional<long> WriterOf(const std::string& name)
{
    std::string_view rest(name);
    rest.remove_suffix(TempSuffix.size());
    size_t dot = rest.rfind('.');
    size_t dash = rest.rfind('-');
    if (dot == std::string_view::npos || dash == std::string_view::npos || dash < dot + 2)
        return std::nullopt;
    std::string_view digits = rest.substr(dot + 1, dash - dot - 1);
    if (digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stol(std::string(digits));
}

bool IsRunning(long pid)
{
    if (pid <= 0)
        return false;
    return pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::string DescribeDuration(std::chrono::milliseconds duration)
{
    long ms = static_cast<long>(duration.count());
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// The options every transfer shares: protocols, redirects, connection and speed floors, size ceiling.
void SetCommonOptions(CURL* easy, const std::string& url, std::chrono::milliseconds timeout,
                      const HttpDownloader::Limits& limits)
{
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     std::max<long>(1, std::min<long>(limits.connectTimeoutMs, long(timeout.count()))));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
}

std::string Describe(CURL* easy, CURLcode result, const char* errorBuffer, bool tooLarge,
                     std::int64_t maxBytes)
{
    if (tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        return "too large: more than " + std::to_string(maxBytes) + " bytes";
    if (result == CURLE_OPERATION_TIMEDOUT)
        return std::string("timed out: ") + (errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
    if (result != CURLE_OK)
        return errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return "HTTP status " + std::to_string(status);
    return "";
}

struct Request
{
    std::string url;
    std::string path;
    std::chrono::milliseconds timeout;
    WaitClock::TimePoint deadline;
    HttpDownloader::Check check;
    HttpDownloader::Done done;
};

struct Transfer
{
    std::unique_ptr<Request> request;
    std::string temp;
    std::FILE* file = nullptr;
    CURL* easy = nullptr;
    std::int64_t bytes = 0;
    std::int64_t maxBytes = 0;
    bool tooLarge = false;
    bool timedOut = false;
    char error[CURL_ERROR_SIZE] = {};

    static size_t Write(char* data, size_t size, size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        size_t n = size * count;
        t->bytes += static_cast<std::int64_t>(n);
        if (t->bytes > t->maxBytes)
        {
            t->tooLarge = true;
            return 0; // ends the transfer with a write error
        }
        return std::fwrite(data, 1, n, t->file);
    }
};

// A transfer whose body has ended, for a finishing thread to flush, check and rename.
struct Ended
{
    std::unique_ptr<Request> request;
    std::string temp;
    std::FILE* file = nullptr;
    std::string error; // "" when the whole body arrived with a success status
};

// Flushing a file to the disk takes milliseconds: a few threads do it, beside the transfers and at
// once for several files, so that it adds little to a batch of downloads.
constexpr int Finishers = 4;

} // namespace

// Everything the downloader's threads work with; the request queue is shared with callers.
struct HttpDownloader::State
{
    State(Limits l, std::shared_ptr<WaitClock> c) : limits(l), clock(std::move(c)) {}

    void Run();
    void Begin(std::unique_ptr<Request> request);
    void Finish(Transfer* transfer, CURLcode result);
    void EndOverdue();
    long PollMs() const;
    void RunFinisher();
    static void Complete(Ended ended);

    Limits limits;
    std::shared_ptr<WaitClock> clock;
    CURLM* multi = nullptr; // used on the download thread after construction
    std::mutex mutex;
    std::vector<std::unique_ptr<Request>> queue;      // guarded by mutex
    bool stopping = false;                            // guarded by mutex
    std::vector<std::unique_ptr<Transfer>> transfers; // download thread only
    std::thread thread;
    std::mutex endedMutex;
    std::condition_variable endedReady;
    std::deque<Ended> ended;  // guarded by endedMutex
    bool noMoreEnded = false; // guarded by endedMutex
    std::vector<std::thread> finishers;
};

HttpDownloader::HttpDownloader() : HttpDownloader(Limits{}) {}

HttpDownloader::HttpDownloader(Limits limits, std::shared_ptr<WaitClock> clock)
    : _state(std::make_unique<State>(limits, clock ? std::move(clock) : WaitClock::Real()))
{
    InitCurlOnce();
    _state->multi = curl_multi_init();
    // A server that speaks HTTP/2 (over TLS) takes every picture on one connection, as streams of
    // it; one that speaks HTTP/1.1 gets up to maxHostConnections connections, one request each.
    curl_multi_setopt(_state->multi, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
    curl_multi_setopt(_state->multi, CURLMOPT_MAX_HOST_CONNECTIONS, _state->limits.maxHostConnections);
    _state->thread = std::thread([state = _state.get()] { state->Run(); });
    for (int i = 0; i < Finishers; ++i)
        _state->finishers.emplace_back([state = _state.get()] { state->RunFinisher(); });
}

HttpDownloader::~HttpDownloader()
{
    {
        std::lock_guard lock(_state->mutex);
        _state->stopping = true;
    }
    curl_multi_wakeup(_state->multi);
    _state->thread.join();
    {
        std::lock_guard lock(_state->endedMutex);
        _state->noMoreEnded = true;
    }
    _state->endedReady.notify_all();
    for (std::thread& finisher : _state->finishers)
        finisher.join();
    curl_multi_cleanup(_state->multi);
}

void HttpDownloader::Start(const std::string& url, const std::string& path, std::chrono::milliseconds timeout,
                           Check check, Done done)
{
    auto request = std::make_unique<Request>(
        Request{url, path, timeout, _state->clock->Now() + timeout, std::move(check), std::move(done)});
    {
        std::lock_guard lock(_state->mutex);
        _state->queue.push_back(std::move(request));
    }
    curl_multi_wakeup(_state->multi);
}

void HttpDownloader::State::Begin(std::unique_ptr<Request> request)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->temp = TempPathFor(request->path);
    transfer->maxBytes = limits.maxBytes;
    // A pipe or a device put where the partial file goes is refused, not waited on or written into.
    std::string why;
    transfer->file = FileAccess::OpenOutputStream(transfer->temp, FileAccess::Mode::Replace,
                                                  FileAccess::Named::ByProgram, why);
    if (transfer->file == nullptr)
    {
        if (request->done)
            request->done(false, "cannot create " + transfer->temp + ": " + why);
        return;
    }
    transfer->easy = curl_easy_init();
    SetCommonOptions(transfer->easy, request->url, request->timeout, limits);
    // Over TLS, transfers started together wait for the first connection to say whether it
    // multiplexes, rather than each opening its own. Plain http is HTTP/1.1 here (no cleartext
    // HTTP/2), where such a wait only holds back the connections that are needed anyway.
    curl_easy_setopt(transfer->easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_2TLS));
    if (request->url.rfind("https:", 0) == 0 || request->url.rfind("HTTPS:", 0) == 0)
        curl_easy_setopt(transfer->easy, CURLOPT_PIPEWAIT, 1L);
    curl_easy_setopt(transfer->easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(transfer->easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(transfer->easy, CURLOPT_ERRORBUFFER, transfer->error);
    curl_easy_setopt(transfer->easy, CURLOPT_PRIVATE, transfer.get());
    transfer->request = std::move(request);
    curl_multi_add_handle(multi, transfer->easy);
    transfers.push_back(std::move(transfer));
}

void HttpDownloader::State::Finish(Transfer* transfer, CURLcode result)
{
    curl_multi_remove_handle(multi, transfer->easy);
    Ended done{std::move(transfer->request), transfer->temp, transfer->file, ""};
    done.error = transfer->timedOut ? "timed out after " + DescribeDuration(done.request->timeout)
                                    : Describe(transfer->easy, result, transfer->error, transfer->tooLarge,
                                               transfer->maxBytes);
    curl_easy_cleanup(transfer->easy);
    transfers.erase(std::find_if(transfers.begin(), transfers.end(),
                                 [&](const std::unique_ptr<Transfer>& t) { return t.get() == transfer; }));
    {
        std::lock_guard lock(endedMutex);
        ended.push_back(std::move(done));
    }
    endedReady.notify_one();
}

void HttpDownloader::State::RunFinisher()
{
    while (true)
    {
        std::unique_lock lock(endedMutex);
        endedReady.wait(lock, [&] { return !ended.empty() || noMoreEnded; });
        if (ended.empty())
            break;
        Ended next = std::move(ended.front());
        ended.pop_front();
        lock.unlock();
        Complete(std::move(next));
    }
    // Callers' checks decode pictures on this thread through SDL, which frees its per-thread state
    // (the last error message) by itself only on threads it made.
    SDL_TLSCleanup();
}

void HttpDownloader::State::Complete(Ended done)
{
    // A whole body goes to the disk before its name says it is whole: a power loss after the rename
    // must not leave a cut-short file under the target name.
    std::string& error = done.error;
    bool written = std::fflush(done.file) == 0;
    if (error.empty() && written)
        written = ::fsync(::fileno(done.file)) == 0;
    written = std::fclose(done.file) == 0 && written;
    if (error.empty() && !written)
        error = "cannot write " + done.temp;
    if (error.empty() && done.request->check)
        error = done.request->check(done.temp);
    std::error_code ec;
    if (error.empty())
    {
        std::filesystem::rename(done.temp, done.request->path, ec);
        if (ec)
            error = "cannot rename onto " + done.request->path + ": " + ec.message();
    }
    if (!error.empty())
        std::filesystem::remove(done.temp, ec);
    if (done.request->done)
        done.request->done(error.empty(), error);
}

// The whole-transfer timeout is measured here rather than by curl, so that it runs on the clock.
void HttpDownloader::State::EndOverdue()
{
    const WaitClock::TimePoint now = clock->Now();
    std::vector<Transfer*> overdue;
    for (const auto& transfer : transfers)
        if (now >= transfer->request->deadline)
            overdue.push_back(transfer.get());
    for (Transfer* transfer : overdue)
    {
        transfer->timedOut = true;
        Finish(transfer, CURLE_OPERATION_TIMEDOUT);
    }
}

// Idle, the thread sleeps until it is woken; while transfers run it looks at their deadlines at
// least every 100 ms, as a test clock may jump.
long HttpDownloader::State::PollMs() const
{
    if (transfers.empty())
        return 1000;
    WaitClock::TimePoint first = transfers.front()->request->deadline;
    for (const auto& transfer : transfers)
        first = std::min(first, transfer->request->deadline);
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(first - clock->Now()).count();
    return std::clamp<long>(static_cast<long>(left), 0, 100);
}

void HttpDownloader::State::Run()
{
    while (true)
    {
        std::vector<std::unique_ptr<Request>> incoming;
        bool stop;
        {
            std::lock_guard lock(mutex);
            incoming.swap(queue);
            stop = stopping;
        }
        if (stop)
        {
            for (auto& request : incoming)
                if (request->done)
                    request->done(false, "the downloader was stopped");
            break;
        }
        for (auto& request : incoming)
            Begin(std::move(request));

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
        {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            Finish(transfer, message->data.result);
        }
        EndOverdue();
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(PollMs()), nullptr);
    }

    while (!transfers.empty())
        Finish(transfers.back().get(), CURLE_ABORTED_BY_CALLBACK);
}

std::optional<std::string> HttpDownloader::Fetch(const std::string& url, std::chrono::milliseconds timeout,
                                                 const Limits& limits, std::string& error,
                                                 const std::shared_ptr<WaitClock>& clock)
{
    InitCurlOnce();
    struct Sink
    {
        std::string body;
        std::int64_t maxBytes;
        const WaitClock* clock = nullptr;
        WaitClock::TimePoint deadline;
        bool tooLarge = false;
        bool timedOut = false;
        // curl calls this at least once a second, also while nothing arrives.
        static int Progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
        {
            auto* s = static_cast<Sink*>(self);
            s->timedOut = s->clock->Now() >= s->deadline;
            return s->timedOut ? 1 : 0;
        }
        static size_t Write(char* data, size_t size, size_t count, void* self)
        {
            auto* s = static_cast<Sink*>(self);
            size_t n = size * count;
            if (static_cast<std::int64_t>(s->body.size() + n) > s->maxBytes)
            {
                s->tooLarge = true;
                return 0;
            }
            s->body.append(data, n);
            return n;
        }
    } sink{{}, limits.maxBytes, nullptr, {}};
    // The timeout is measured on the clock, as the downloader's are, so that a test can pass it.
    const std::shared_ptr<WaitClock> measure = clock ? clock : WaitClock::Real();
    sink.clock = measure.get();
    sink.deadline = measure->Now() + timeout;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* easy = curl_easy_init();
    SetCommonOptions(easy, url, timeout, limits);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Sink::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Sink::Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &sink);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    CURLcode result = curl_easy_perform(easy);
    error = sink.timedOut ? "timed out after " + DescribeDuration(timeout)
                          : Describe(easy, result, errorBuffer, sink.tooLarge, limits.maxBytes);
    curl_easy_cleanup(easy);
    if (!error.empty())
        return std::nullopt;
    return std::move(sink.body);
}

void HttpDownloader::RemoveStaleTemporaryFiles(const std::string& folder)
{
    std::error_code ec;
    std::filesystem::directory_iterator entries(folder, ec);
    if (ec)
        return;
    for (const auto& entry : entries)
    {
        std::string name = entry.path().filename().string();
        if (name.size() <= TempSuffix.size() || !name.ends_with(TempSuffix) || !entry.is_regular_file(ec))
            continue;
        std::optional<long> writer = WriterOf(name);
        if (!writer || !IsRunning(*writer))
            std::filesystem::remove(entry.path(), ec);
    }
}

} // namespace Platform

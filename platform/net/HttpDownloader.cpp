#include "platform/net/HttpDownloader.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace Platform
{
namespace
{

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string TempPathFor(const std::string& path)
{
    static std::atomic<unsigned long> counter{0};
    return path + "." + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".part";
}

// The options every transfer shares: protocols, redirects, timeouts, speed floor, size ceiling.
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
                     std::min<long>(limits.connectTimeoutMs, long(timeout.count())));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max<long>(1, long(timeout.count())));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
}

std::string Describe(CURL* easy, CURLcode result, const char* errorBuffer, bool tooLarge)
{
    if (tooLarge)
        return "larger than the limit";
    if (result != CURLE_OK)
        return errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return "HTTP status " + std::to_string(status);
    return "";
}

} // namespace

struct HttpDownloader::Request
{
    std::string url;
    std::string path;
    std::chrono::milliseconds timeout;
    Check check;
    Done done;
};

struct HttpDownloader::Transfer
{
    std::unique_ptr<Request> request;
    std::string temp;
    std::FILE* file = nullptr;
    CURL* easy = nullptr;
    std::int64_t bytes = 0;
    std::int64_t maxBytes = 0;
    bool tooLarge = false;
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

HttpDownloader::HttpDownloader() : HttpDownloader(Limits{}) {}

HttpDownloader::HttpDownloader(Limits limits) : _limits(limits)
{
    InitCurlOnce();
    _multi = curl_multi_init();
    curl_multi_setopt(_multi, CURLMOPT_MAX_HOST_CONNECTIONS, _limits.maxHostConnections);
    _thread = std::thread([this] { Run(); });
}

HttpDownloader::~HttpDownloader()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    curl_multi_wakeup(_multi);
    _thread.join();
    curl_multi_cleanup(_multi);
}

void HttpDownloader::Start(const std::string& url, const std::string& path, std::chrono::milliseconds timeout,
                           Check check, Done done)
{
    auto request = std::make_unique<Request>(Request{url, path, timeout, std::move(check), std::move(done)});
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(request));
    }
    curl_multi_wakeup(_multi);
}

void HttpDownloader::Begin(std::unique_ptr<Request> request)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->temp = TempPathFor(request->path);
    transfer->maxBytes = _limits.maxBytes;
    transfer->file = std::fopen(transfer->temp.c_str(), "wb");
    if (transfer->file == nullptr)
    {
        if (request->done)
            request->done(false, "cannot create " + transfer->temp);
        return;
    }
    transfer->easy = curl_easy_init();
    SetCommonOptions(transfer->easy, request->url, request->timeout, _limits);
    curl_easy_setopt(transfer->easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(transfer->easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(transfer->easy, CURLOPT_ERRORBUFFER, transfer->error);
    curl_easy_setopt(transfer->easy, CURLOPT_PRIVATE, transfer.get());
    transfer->request = std::move(request);
    curl_multi_add_handle(_multi, transfer->easy);
    _transfers.push_back(std::move(transfer));
}

void HttpDownloader::Finish(Transfer* transfer, int curlResult)
{
    curl_multi_remove_handle(_multi, transfer->easy);
    bool written = std::fclose(transfer->file) == 0;
    transfer->file = nullptr;
    std::string error =
        Describe(transfer->easy, static_cast<CURLcode>(curlResult), transfer->error, transfer->tooLarge);
    if (error.empty() && !written)
        error = "cannot write " + transfer->temp;
    if (error.empty() && transfer->request->check)
        error = transfer->request->check(transfer->temp);
    std::error_code ec;
    if (error.empty())
    {
        std::filesystem::rename(transfer->temp, transfer->request->path, ec);
        if (ec)
            error = "cannot rename onto " + transfer->request->path + ": " + ec.message();
    }
    if (!error.empty())
        std::filesystem::remove(transfer->temp, ec);
    curl_easy_cleanup(transfer->easy);
    transfer->easy = nullptr;

    std::unique_ptr<Request> request = std::move(transfer->request);
    _transfers.erase(std::find_if(_transfers.begin(), _transfers.end(),
                                  [&](const std::unique_ptr<Transfer>& t) { return t.get() == transfer; }));
    if (request->done)
        request->done(error.empty(), error);
}

void HttpDownloader::Run()
{
    while (true)
    {
        std::vector<std::unique_ptr<Request>> incoming;
        bool stopping;
        {
            std::lock_guard lock(_mutex);
            incoming.swap(_queue);
            stopping = _stopping;
        }
        if (stopping)
        {
            for (auto& request : incoming)
                if (request->done)
                    request->done(false, "the downloader was stopped");
            break;
        }
        for (auto& request : incoming)
            Begin(std::move(request));

        int running = 0;
        curl_multi_perform(_multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(_multi, &left))
        {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            Finish(transfer, message->data.result);
        }
        curl_multi_poll(_multi, nullptr, 0, 1000, nullptr);
    }

    while (!_transfers.empty())
        Finish(_transfers.back().get(), CURLE_ABORTED_BY_CALLBACK);
}

std::optional<std::string> HttpDownloader::Fetch(const std::string& url, std::chrono::milliseconds timeout,
                                                 const Limits& limits, std::string& error)
{
    InitCurlOnce();
    struct Sink
    {
        std::string body;
        std::int64_t maxBytes;
        bool tooLarge = false;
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
    } sink{{}, limits.maxBytes};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* easy = curl_easy_init();
    SetCommonOptions(easy, url, timeout, limits);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Sink::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    CURLcode result = curl_easy_perform(easy);
    error = Describe(easy, result, errorBuffer, sink.tooLarge);
    curl_easy_cleanup(easy);
    if (!error.empty())
        return std::nullopt;
    return std::move(sink.body);
}

} // namespace Platform

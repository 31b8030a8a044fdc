#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <httplib.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>

namespace QEL::Testing
{

// A PNG of noise, so that it does not compress below the store's 1000-byte floor.
inline std::string NoisePng(int width, int height, unsigned seed = 1)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    std::mt19937 gen(seed);
    auto* pixels = static_cast<uint32_t*>(surface->pixels);
    for (int i = 0; i < width * height; ++i)
        pixels[i] = static_cast<uint32_t>(gen()) | 0xFF000000u;
    // SDL_image writes through an RWops; noise never compresses, so its raw size bounds the file.
    std::vector<char> buffer(static_cast<size_t>(width * height * 4 + 4096));
    SDL_RWops* mem = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    IMG_SavePNG_RW(surface, mem, 0);
    auto size = static_cast<size_t>(SDL_RWtell(mem));
    SDL_RWclose(mem);
    SDL_FreeSurface(surface);
    return std::string(buffer.data(), size);
}

// A picture server on 127.0.0.1 with an ephemeral port, run on its own threads for one test.
//   /pics/NAME.png   a noise PNG (each name its own picture), after `latency`
//   /missing.png     404            /error.png   500
//   /short.png       promises more bytes than it sends, then closes
//   /stall.png       sends a few bytes, then nothing until the server stops
//   /chunked.png     a noise PNG sent in chunks, its length not announced
//   /huge.png        a PNG header that claims 5000 x 5000 pixels
//   /page.png        an HTML page with status 200
//   /exact1000.png   1000 bytes of a PNG (cut short) with status 200
//   /noise.png       a valid PNG header followed by noise, with status 200
//   /half/NAME.png   the noise PNG of /pics/NAME.png, its second half only once `holdAfterHalf` is false
//   /silent.png      takes the request and never answers, until the server stops
//   /loop.png        a redirect to itself
//   /to-file/PATH.png  a redirect to file:///PATH.png
//   /big.png         50 MB starting as a PNG, its length announced
//   /big-chunked.png the same in chunks, its length not announced
//   /giant.png       a PNG header that claims 100000 x 100000 pixels
// Each fault also answers as /KIND/NAME.png (e.g. /missing/cat.png), so that a test can give many
// pictures one fault under names of their own.
// Between Hold() and Release(), /pics/ requests are answered only once released.
// Counts the requests per path.
class PictureServer
{
public:
    explicit PictureServer(int threads = 64)
    {
        _server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
        _png = NoisePng(64, 64);
        _server.Get(R"(/pics/(.+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            {
                std::unique_lock lock(_holdMutex);
                _holdChanged.wait(lock, [this] { return !_held || _stopping; });
            }
            std::this_thread::sleep_for(latency.load());
            res.set_content(NoisePng(64, 64, static_cast<unsigned>(std::hash<std::string>{}(req.matches[1]))),
                            "image/png");
        });
        _server.Get(Route("missing"), [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            res.status = 404;
        });
        _server.Get(Route("error"), [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            res.status = 500;
        });
        _server.Get(Route("short"), [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            res.set_content_provider(_png.size() * 2, "image/png",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0)
                                             return false; // closes the connection with the body half sent
                                         sink.write(_png.data(), _png.size());
                                         return true;
                                     });
        });
        _server.Get(Route("chunked"), [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            res.set_chunked_content_provider("image/png", [this](size_t, httplib::DataSink& sink) {
                sink.write(_png.data(), _png.size());
                sink.done();
                return true;
            });
        });
        _server.Get(Route("stall"), [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            res.set_content_provider(_png.size(), "image/png",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0)
                                         {
                                             sink.write(_png.data(), 16);
                                             return true;
                                         }
                                         while (!_stopping.load())
                                             std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                         return false;
                                     });
        });
        _server.Get(Route("huge"), [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            std::string header = _png.substr(0, 33);
            header[16] = 0, header[17] = 0, header[18] = 0x13, header[19] = static_cast<char>(0x88); // 5000
            header[20] = 0, header[21] = 0, header[22] = 0x13, header[23] = static_cast<char>(0x88);
            res.set_content(header + std::string(2000, '\0'), "image/png");
        });
        _server.Get(Route("page"), [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            res.set_content("<html><body>" + std::string(2000, 'x') + "</body></html>", "text/html");
        });
        _server.Get(Route("exact1000"), [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            res.set_content(_png.substr(0, 1000), "image/png");
        });
        _server.Get(Route("noise"), [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            std::string noise = NoisePng(64, 64, 2).substr(100, 3000); // compressed pixels: no chunk
            res.set_content(_png.substr(0, 33) + noise, "image/png");
        });
        _server.Get(Route("silent"), [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            std::unique_lock lock(_holdMutex);
            _holdChanged.wait(lock, [this] { return _stopping.load(); });
            res.status = 500;
        });
        _server.Get(Route("loop"), [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            res.set_redirect(req.path);
        });
        _server.Get(R"(/to-file(/.+\.png))", [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            res.set_redirect("file://" + std::string(req.matches[1]));
        });
        for (bool announced : {true, false})
            _server.Get(
                Route(announced ? "big" : "big-chunked"),
                [this, announced](const httplib::Request& req, httplib::Response& res) {
                    Count(req.path);
                    auto body = [this](size_t offset, httplib::DataSink& sink) {
                        std::string block(64 << 10, '\0');
                        if (offset == 0)
                            block.replace(0, 33, _png.substr(0, 33));
                        return sink.write(block.data(), std::min(block.size(), BigBytes - offset));
                    };
                    if (announced)
                        res.set_content_provider(BigBytes, "image/png",
                                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                                     return body(offset, sink);
                                                 });
                    else
                        res.set_chunked_content_provider("image/png",
                                                         [body](size_t offset, httplib::DataSink& sink) {
                                                             if (offset >= BigBytes)
                                                             {
                                                                 sink.done();
                                                                 return true;
                                                             }
                                                             return body(offset, sink);
                                                         });
                });
        _server.Get(Route("giant"), [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            std::string header = _png.substr(0, 33);
            for (int at : {16, 20}) // 100000 = 0x000186A0
                header[at] = 0, header[at + 1] = 1, header[at + 2] = static_cast<char>(0x86),
                header[at + 3] = static_cast<char>(0xA0);
            res.set_content(header + std::string(2000, '\0'), "image/png");
        });
        _server.Get(R"(/half/(.+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
            Count(req.path);
            auto png = std::make_shared<std::string>(
                NoisePng(64, 64, static_cast<unsigned>(std::hash<std::string>{}(req.matches[1]))));
            res.set_content_provider(
                png->size(), "image/png", [this, png](size_t offset, size_t, httplib::DataSink& sink) {
                    size_t half = png->size() / 2;
                    if (offset == 0)
                        return sink.write(png->data(), half);
                    while (holdAfterHalf.load() && !_stopping.load())
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    return !_stopping.load() && sink.write(png->data() + half, png->size() - half);
                });
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        WidenListenQueue(_port);
        _thread = std::thread([this] { _server.listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!_server.is_running())
        {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("the picture server did not start within 30 s");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    ~PictureServer() { Stop(); }

    // The server goes away: what it is sending is cut off and later connections are refused.
    void Stop()
    {
        {
            std::lock_guard lock(_holdMutex);
            if (_stopping)
                return;
            _stopping = true;
        }
        _holdChanged.notify_all();
        _server.stop();
        _thread.join();
    }

    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }
    int Requests(const std::string& path)
    {
        std::lock_guard lock(_mutex);
        return _requests[path];
    }
    // Blocks until `path` has been asked for `count` times in all; false when a minute passes first,
    // so that a test waiting for a request that never comes fails instead of hanging.
    [[nodiscard]] bool AwaitRequests(const std::string& path, int count)
    {
        std::unique_lock lock(_mutex);
        return _requested.wait_for(lock, std::chrono::seconds(60), [&] { return _requests[path] >= count; });
    }
    int TotalRequests()
    {
        std::lock_guard lock(_mutex);
        int total = 0;
        for (auto& [path, n] : _requests)
            total += n;
        return total;
    }
    const std::string& Png() const { return _png; }

    void Hold()
    {
        std::lock_guard lock(_holdMutex);
        _held = true;
    }
    void Release()
    {
        {
            std::lock_guard lock(_holdMutex);
            _held = false;
        }
        _holdChanged.notify_all();
    }

    std::atomic<std::chrono::milliseconds> latency{std::chrono::milliseconds(0)};
    std::atomic<bool> holdAfterHalf{false}; // /half/ responses stop halfway while true

    static constexpr size_t BigBytes = 50u << 20;

private:
    // The pattern of a fault's path: /KIND.png or /KIND/NAME.png.
    static std::string Route(const std::string& kind) { return "/" + kind + R"((/[^/]+)?\.png)"; }

    // cpp-httplib listens with a backlog of 5: a burst of parallel connections loses its SYNs, and
    // each is retried only a second later. Listening again on the same socket widens the queue.
    static void WidenListenQueue(int port)
    {
        for (int fd = 3; fd < 4096; ++fd)
        {
            sockaddr_in address{};
            socklen_t length = sizeof(address);
            int listening = 0;
            socklen_t optionLength = sizeof(listening);
            if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
                address.sin_family == AF_INET && ntohs(address.sin_port) == port &&
                ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &optionLength) == 0 && listening)
            {
                ::listen(fd, 1024);
                return;
            }
        }
    }

    void Count(const std::string& path)
    {
        {
            std::lock_guard lock(_mutex);
            ++_requests[path];
        }
        _requested.notify_all();
    }

    httplib::Server _server;
    std::string _png;
    int _port = 0;
    std::thread _thread;
    std::atomic<bool> _stopping{false};
    std::mutex _holdMutex;
    std::condition_variable _holdChanged;
    bool _held = false; // guarded by _holdMutex
    std::mutex _mutex;
    std::condition_variable _requested;
    std::map<std::string, int> _requests; // guarded by _mutex
};

} // namespace QEL::Testing

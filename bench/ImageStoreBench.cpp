// LoadImages of 100 new pictures from a loopback server that answers each request after 50 ms,
// against the same 100 pictures fetched one after another.
#include "support/PictureServer.h"

#include "media/CardImage.h"
#include "platform/net/HttpDownloader.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace
{

using namespace std::chrono_literals;

constexpr int Pictures = 100;

struct Setup
{
    QEL::Testing::PictureServer server{128};
    // The process id in the name keeps two runs at the same time out of each other's folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qel-bench-images-" + std::to_string(::getpid()));
    // Shared by all benchmarks through TheSetup, so a URL used by one is not repeated in another.
    int round = 0;

    Setup()
    {
        server.latency = 50ms;
        QEL::Testing::NoisePng(8, 8); // warm SDL_image up outside the timing
    }
    ~Setup() { std::filesystem::remove_all(dir); }

    // URLs that no store has seen, so that every round downloads afresh.
    std::vector<std::string> FreshUrls()
    {
        std::vector<std::string> urls;
        for (int i = 0; i < Pictures; ++i)
            urls.push_back(server.Url("/pics/r" + std::to_string(round) + "-" + std::to_string(i) + ".png"));
        ++round;
        return urls;
    }
};

Setup& TheSetup()
{
    // Built on the first call and kept until exit, so the server and the round count carry over
    // between benchmarks.
    static Setup setup;
    return setup;
}

void BM_LoadImagesInParallel(benchmark::State& state)
{
    Setup& setup = TheSetup();
    // One store serves all iterations; only the fresh URLs keep it from already knowing the
    // pictures.
    auto store = QEL::CardImage::MakeSeparate(setup.dir.string());
    for (auto _ : state)
        store->LoadImages(setup.FreshUrls());
    state.counters["pictures"] = Pictures;
}
// The time goes into waiting for the server, which CPU time would hardly show, hence real time.
BENCHMARK(BM_LoadImagesInParallel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The downloader alone, by how many connections it may open to the (HTTP/1.1) server.
void BM_DownloadByConnections(benchmark::State& state)
{
    Setup& setup = TheSetup();
    Platform::HttpDownloader::Limits limits;
    limits.maxHostConnections = state.range(0);
    Platform::HttpDownloader downloader(limits);
    std::filesystem::create_directories(setup.dir);
    for (auto _ : state)
    {
        std::mutex mutex;
        std::condition_variable ended;
        // Set to the full count before the first Start, so early callbacks cannot bring it to zero
        // too soon.
        int left = Pictures;
        int i = 0;
        for (const std::string& url : setup.FreshUrls())
            downloader.Start(url, (setup.dir / ("d" + std::to_string(i++) + ".png")).string(), 10s, nullptr,
                             [&](bool, const std::string&) {
                                 // Failed downloads count as well. Notifying under the lock keeps
                                 // the waiter from leaving and destroying the condition variable
                                 // during the call.
                                 std::lock_guard lock(mutex);
                                 if (--left == 0)
                                     ended.notify_one();
                             });
        std::unique_lock lock(mutex);
        // The predicate is tested before sleeping, so a notification sent before this line is not
        // lost.
        ended.wait_for(lock, 30s, [&] { return left == 0; });
    }
    state.counters["pictures"] = Pictures;
}
// With 16 connections, 100 pictures take at least 7 turns of 50 ms, about 350 ms; from 100
// connections on, one turn can do.
BENCHMARK(BM_DownloadByConnections)
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->Arg(100)
    ->Arg(128)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void BM_FetchOneAfterAnother(benchmark::State& state)
{
    Setup& setup = TheSetup();
    std::string error;
    for (auto _ : state)
        for (const std::string& url : setup.FreshUrls())
            benchmark::DoNotOptimize(Platform::HttpDownloader::Fetch(url, 10s, {}, error));
    state.counters["pictures"] = Pictures;
}
// Each fetch waits out the 50 ms, so one iteration takes at least 5 s; two keep the run short.
BENCHMARK(BM_FetchOneAfterAnother)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();

#pragma once

#include "flow/IQELImageStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Platform
{
class HttpDownloader;
class Picture;
class Sprite;
} // namespace Platform

namespace QEL
{

// The picture store: every picture a conversation needs is downloaded once into the images folder
// under a name derived from the MD5 of its URL, and served as a sprite when a card asks for it.
// Game thread only, except the downloads, which run on the downloader's thread.
class CardImage : public IQELImageStore
{
public:
    // The game's store; its maker (the shell) sets its data folder.
    static CardImage& Instance();
    // A store of its own on the given data folder, for tests and the content tool.
    static std::unique_ptr<CardImage> MakeSeparate(std::string dataFolder);
    ~CardImage() override;

    // Returns once every listed picture is on the device, skipped or failed (logged), or the wait's
    // deadline has passed. Calls the wait hook at each check.
    void LoadImages(const std::vector<std::string>& urls) override;
    // nullptr when no LoadImages call has accepted the URL, or no picture could be had for it.
    std::shared_ptr<Platform::Sprite> GetSprite(const std::string& iurl);
    bool IsLoaded() const { return !_imageCache.empty(); }
    // The folder whose images/ folder holds the pictures ("." until set).
    void SetDataFolder(std::string path) { _dataFolder = std::move(path); }

    // Called on the game thread at each check of a LoadImages wait with (ready, total), so that the
    // shell can keep its window alive and show progress.
    void SetWaitHook(std::function<void(int ready, int total)> hook) { _waitHook = std::move(hook); }

    // Whether LoadImages fetches the URL at all: it names a ".png" or an ".svg" picture.
    static bool IsFetchable(const std::string& url);
    // The URL as the store keys it: every ".svg" becomes ".png", so SVG pictures come as PNG.
    static std::string Normalise(const std::string& url);
    // The file name of a normalised URL: MD5 of the lower-cased URL in ASCII, in hexadecimal, ".png".
    static std::string LocalFileName(const std::string& input);

    // How long LoadImages waits in all, and GetSprite for a picture from the network; shorter
    // deadlines are for tests.
    void SetDeadlines(std::chrono::milliseconds load, std::chrono::milliseconds sprite);

    static constexpr float PixelsPerUnit = 480.0f;
    static constexpr int MaxPictureSide = 4096;

private:
    struct Waiters;

    CardImage();
    std::string GetImageDir() const;
    void readFile(const std::string& url, const std::string& path, std::chrono::milliseconds timeout);
    std::shared_ptr<Platform::Picture> GetImageTexture(const std::string& source, bool localFile);
    std::shared_ptr<Platform::Sprite> ReadSprite(const std::string& source, bool localFile);

    std::unordered_map<std::string, std::shared_ptr<Platform::Sprite>> _imageCache;
    std::unique_ptr<Platform::HttpDownloader> httpClient;
    std::unordered_map<std::string, std::string> _urltolocal; // normalised URL -> local path; only grows

    // Readiness of the current call, shared with the download thread.
    struct Progress
    {
        std::mutex mutex;
        std::condition_variable changed;
        int downloaded = 0;                      // the download count
        std::unordered_set<std::string> pending; // URLs not ready yet, for the log at the deadline
        std::vector<std::string> failures;       // to log on the game thread
    };
    // Local paths with a transfer running, and who waits for each: two URLs that differ only in case
    // share one file and so one transfer. Guarded by _inFlightMutex; touched by the download thread.
    std::mutex _inFlightMutex;
    std::unordered_map<std::string, std::shared_ptr<Waiters>> _inFlight;
    std::function<void(int, int)> _waitHook;
    std::chrono::milliseconds _loadDeadline{30'000};
    std::chrono::milliseconds _spriteDeadline{10'000};
    std::string _dataFolder = ".";
};

} // namespace QEL

#pragma once

#include "media/IQELImageStore.h"
#include "platform/base/EngineService.h"
#include "platform/net/PictureHeader.h"
#include "platform/net/WaitClock.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Platform
{
class DataFolder;
class Engine;
class HttpDownloader;
class Picture;
class Sprite;
} // namespace Platform

namespace QEL
{

// The picture store: every picture a conversation needs is downloaded once into the images folder
// under a name derived from the MD5 of its URL, and served as a sprite when a card asks for it.
// One per engine (GetEngine().GetService<CardImage>()), on the engine's data folder. Game thread
// only, except the downloads, which run on the downloader's thread.
class CardImage : public IQELImageStore, public Platform::EngineService
{
public:
    explicit CardImage(Platform::Engine& engine);
    // A store of its own on the given data folder, for tests and the content tool.
    static std::unique_ptr<CardImage> MakeSeparate(std::string dataFolder);
    ~CardImage() override;

    // Returns once every listed picture is on the device, skipped or failed (logged), or the wait's
    // deadline has passed; downloads still running then go on, and their pictures appear later.
    // Calls the wait hook at each check.
    void LoadImages(const std::vector<std::string>& urls) override;
    // nullptr when no LoadImages call has accepted the URL, or no picture can be had for it now:
    // while its download runs, or shortly after one failed, nullptr at once, without waiting.
    std::shared_ptr<Platform::Sprite> GetSprite(const std::string& iurl);
    bool IsLoaded() const { return !_imageCache.empty(); }

    // Pictures are decoded at most this many pixels on their longer side (0: as they come), so that a
    // picture drawn at 170 pixels does not keep 4 MB. The scene sets it from the largest size its layout
    // draws a picture at; a sprite keeps its world size whatever its pixels.
    void SetLargestDrawnSide(int pixels) { _largestSide = pixels > 0 ? pixels : 0; }
    // Decoded pictures stay across LoadImages calls, the least recently asked for going first once
    // they hold more than this many bytes of pixels (a picture larger than the bound alone is kept
    // while it is the only one).
    void SetCacheBytes(std::size_t bytes);
    std::size_t CachedBytes() const { return _cachedBytes; }
    std::size_t CachedPictures() const { return _imageCache.size(); }
    static constexpr std::size_t DefaultCacheBytes = 32u << 20;
    // The folder whose images/ folder holds the pictures: the engine's data folder, or the one set
    // here ("." for a separate store until set).
    void SetDataFolder(std::string path);

    // Called on the game thread at each check of a LoadImages wait with (ready, total), so that the
    // shell can keep its window alive and show progress.
    void SetWaitHook(std::function<void(int ready, int total)> hook) { _waitHook = std::move(hook); }

    // Blocks until every download started so far has ended (each ends by its timeout at the latest).
    void WaitForDownloads();
    // Why the last download of the URL failed; nothing when it did not fail or never ran.
    std::optional<std::string> FailureOf(const std::string& url);

    // Whether LoadImages fetches the URL at all: it names a ".png" or an ".svg" picture.
    static bool IsFetchable(const std::string& url);
    // The URL as the store keys, names and fetches it, whichever way a caller wrote it: without white
    // space at either end, and every ".svg" made ".png", so SVG pictures come as PNG.
    static std::string Normalise(const std::string& url);
    // The file name of a normalised URL: MD5 of the lower-cased URL in ASCII (one '?' for each
    // character above U+007F), in hexadecimal, ".png".
    static std::string LocalFileName(const std::string& input);
    // "" when the bytes are a picture the store keeps (it decodes whole and is within the size
    // bounds), otherwise why not.
    static std::string CheckPicture(std::string_view bytes);

    // How long LoadImages waits in all, and GetSprite for a picture from the network; shorter
    // deadlines are for tests.
    void SetDeadlines(std::chrono::milliseconds load, std::chrono::milliseconds sprite);
    // The clock of the waits and download timeouts (the real one unless a test gives its own). Call
    // before the first LoadImages: downloads still running are ended.
    void SetClock(std::shared_ptr<Platform::WaitClock> clock);

    static constexpr float PixelsPerUnit = 480.0f;
    static constexpr int MaxPictureSide = 4096;
    // A picture file of the images folder is read only when it has at most this many bytes, as many
    // as a download may bring.
    static constexpr std::uint64_t MaxFileBytes = 16u << 20;
    // A download may outlive the LoadImages wait by this much in all; stalls end sooner by the
    // downloader's speed floor.
    static constexpr std::chrono::seconds TransferTimeout{120};
    // After a failed download, GetSprite starts another one only once this much time has passed.
    static constexpr std::chrono::seconds RetryAfter{60};

private:
    struct Waiters;
    struct Progress;

    CardImage();
    std::string GetImageDir() const;
    // Starts the download of `url` into `path`, already registered in _inFlight.
    void readFile(const std::string& url, const std::string& path);
    // Starts a download of `url` into `path` from GetSprite, unless one runs.
    void Refetch(const std::string& url, const std::string& path);
    void Finished(const std::string& path, bool ok, const std::string& error);
    // `full`, when given, gets the picture's size before any scaling.
    std::shared_ptr<Platform::Picture> GetImageTexture(
        const std::string& source, bool localFile,
        std::optional<Platform::PictureHeader::Size>* full = nullptr);
    std::shared_ptr<Platform::Sprite> ReadSprite(const std::string& source, bool localFile);

    struct Cached
    {
        std::shared_ptr<Platform::Sprite> sprite;
        std::size_t bytes = 0;  // of its pixels
        std::uint64_t used = 0; // _useCount at the last GetSprite that returned it
    };
    void Keep(const std::string& key, std::shared_ptr<Platform::Sprite> sprite);
    void TrimCache();

    std::unordered_map<std::string, Cached> _imageCache; // normalised URL -> decoded picture
    std::size_t _cachedBytes = 0;
    std::size_t _cacheBound = DefaultCacheBytes; // bytes of pixels
    std::uint64_t _useCount = 0;
    int _largestSide = 0; // pixels; 0: pictures as they come
    std::shared_ptr<Platform::WaitClock> _clock = Platform::WaitClock::Real(); // shared with httpClient
    std::unique_ptr<Platform::HttpDownloader> httpClient;
    std::unordered_map<std::string, std::string> _urltolocal; // normalised URL -> local path; only grows
    // A card asks for its picture at every drawing: a line about one picture is logged once a screen
    // (from one LoadImages to the next).
    void TellOnce(const std::string& line);
    std::unordered_set<std::string> _toldThisScreen;
    std::string _sweptDir; // the images folder whose stale temporary files were removed

    // Local paths with a transfer running, and who waits for each: two URLs that differ only in case
    // share one file and so one transfer. The failures are by local path too. Guarded by
    // _inFlightMutex; touched by the download thread.
    struct Failure
    {
        Platform::WaitClock::TimePoint at;
        std::string why;
    };
    std::mutex _inFlightMutex;
    std::condition_variable _inFlightEnded;
    std::unordered_map<std::string, std::shared_ptr<Waiters>> _inFlight;
    std::unordered_map<std::string, Failure> _failures;
    std::function<void(int, int)> _waitHook;
    std::chrono::milliseconds _loadDeadline{30'000};
    std::chrono::milliseconds _spriteDeadline{10'000};
    std::string _dataFolder = ".";
    const Platform::DataFolder* _engineFolder = nullptr; // the engine's, until a folder is set here
};

} // namespace QEL

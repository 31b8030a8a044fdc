#include "media/CardImage.h"

#include "platform/base/Log.h"
#include "platform/base/Unicode.h"
#include "platform/core/Engine.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Sprite.h"
#include "platform/net/DataFolder.h"
#include "platform/net/Files.h"
#include "platform/net/HttpDownloader.h"
#include "platform/net/Md5.h"
#include "platform/net/PictureHeader.h"

#include <cstdint>
#include <filesystem>

namespace QEL
{
namespace
{

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

constexpr const char* DoesNotDecode = "not a picture: it does not decode";

// Whether the chunks of a PNG lie within its bytes up to its end chunk. The decoder, given a chunk
// that runs past the end of the bytes, can spin for good instead of failing.
bool PngChunksAreWhole(std::string_view bytes)
{
    size_t at = 8;
    while (at + 12 <= bytes.size())
    {
        std::uint64_t length = 0;
        for (size_t i = 0; i < 4; ++i)
            length = (length << 8) | static_cast<unsigned char>(bytes[at + i]);
        bool end = bytes.substr(at + 4, 4) == "IEND";
        if (length > bytes.size() - at - 12)
            return false;
        at += 12 + static_cast<size_t>(length);
        if (end)
            return true;
    }
    return false;
}

// The checks that need no decoding, so that a server's error page or a giant picture never reaches
// the decoder.
std::string CheckHeader(std::string_view bytes)
{
    // A GIF's decoder sizes its surface by whichever image block it comes to, skipping bytes it
    // cannot read and blocks that fail, so no reading of the header bounds what it allocates.
    if (bytes.starts_with("GIF8"))
        return "not a picture the store keeps: GIF pictures are not kept";
    auto size = Platform::PictureHeader::Read(bytes);
    if (!size)
        return "not a picture (PNG, JPEG or BMP)";
    if (size->width > CardImage::MaxPictureSide || size->height > CardImage::MaxPictureSide)
        return "too large: " + std::to_string(size->width) + " x " + std::to_string(size->height) +
               " pixels, more than " + std::to_string(CardImage::MaxPictureSide) + " on a side";
    if (bytes.starts_with("\x89PNG") && !PngChunksAreWhole(bytes))
        return DoesNotDecode;
    return "";
}

} // namespace

// Who waits for the transfer of one local file: (the call's progress, the URL it counts for).
struct CardImage::Waiters
{
    std::vector<std::pair<std::shared_ptr<Progress>, std::string>> list;
};

// Readiness of one LoadImages call, shared with the download thread.
struct CardImage::Progress
{
    std::mutex mutex;
    std::condition_variable changed;
    int downloaded = 0;                      // the download count
    std::unordered_set<std::string> pending; // URLs not ready yet, for the log at the deadline
    std::vector<std::string> failures;       // to log on the game thread
};

std::unique_ptr<CardImage> CardImage::MakeSeparate(std::string dataFolder)
{
    std::unique_ptr<CardImage> store(new CardImage());
    store->SetDataFolder(std::move(dataFolder));
    return store;
}

CardImage::CardImage()
    : httpClient(std::make_unique<Platform::HttpDownloader>(Platform::HttpDownloader::Limits{}, _clock))
{
}

CardImage::CardImage(Platform::Engine& engine) : CardImage()
{
    _engineFolder = &engine.GetService<Platform::DataFolder>();
}

void CardImage::SetDataFolder(std::string path)
{
    _dataFolder = std::move(path);
    _engineFolder = nullptr;
}

CardImage::~CardImage()
{
    // The download thread reports to _inFlight until it has stopped.
    httpClient.reset();
}

void CardImage::SetDeadlines(std::chrono::milliseconds load, std::chrono::milliseconds sprite)
{
    _loadDeadline = load;
    _spriteDeadline = sprite;
}

void CardImage::SetClock(std::shared_ptr<Platform::WaitClock> clock)
{
    httpClient.reset();
    _clock = std::move(clock);
    httpClient = std::make_unique<Platform::HttpDownloader>(Platform::HttpDownloader::Limits{}, _clock);
}

std::string CardImage::GetImageDir() const
{
    std::string dir = (_engineFolder != nullptr ? _engineFolder->Path() : _dataFolder) + "/images";
    if (!Platform::Files::CreateFolder(dir))
        Platform::Log::Warning("Cannot create the images folder " + dir);
    return dir;
}

bool CardImage::IsFetchable(const std::string& url)
{
    return url.find(".svg") != std::string::npos || url.find(".png") != std::string::npos;
}

std::string CardImage::Normalise(const std::string& url)
{
    // White space about a URL is no part of it (an author's stray space): the picture is the same.
    return ReplaceAll(std::string(Platform::Unicode::Trim(url)), ".svg", ".png");
}

std::string CardImage::LocalFileName(const std::string& input)
{
    // One '?' per character, not per UTF-16 unit: a character outside the BMP is a surrogate pair.
    std::u16string lower = Platform::Unicode::ToLowerUtf16(input);
    std::string ascii;
    ascii.reserve(lower.size());
    for (size_t i = 0; i < lower.size(); ++i)
    {
        char16_t unit = lower[i];
        if (unit <= 0x7F)
            ascii += static_cast<char>(unit);
        else
        {
            ascii += '?';
            if (IsHighSurrogate(unit) && i + 1 < lower.size() && IsLowSurrogate(lower[i + 1]))
                ++i;
        }
    }
    return Platform::Md5::Hex(ascii) + ".png";
}

// A download is kept only when the whole picture decodes: a body spoilt after a valid header would
// otherwise stay under its final name for good.
std::string CardImage::CheckPicture(std::string_view bytes)
{
    std::string error = CheckHeader(bytes);
    if (error.empty() && !Platform::Picture::Decode(bytes.data(), bytes.size()))
        error = DoesNotDecode;
    return error;
}

void CardImage::readFile(const std::string& url, const std::string& path)
{
    auto check = [](const std::string& tempPath) {
        auto bytes = Platform::Files::ReadAll(tempPath, MaxFileBytes);
        return bytes ? CheckPicture(*bytes) : std::string("cannot read the downloaded file");
    };
    auto done = [this, path](bool ok, const std::string& error) { Finished(path, ok, error); };
    httpClient->Start(url, path, TransferTimeout, check, done);
}

// On the download thread.
void CardImage::Finished(const std::string& path, bool ok, const std::string& error)
{
    std::shared_ptr<Waiters> finished;
    {
        std::lock_guard lock(_inFlightMutex);
        auto it = _inFlight.find(path);
        if (it == _inFlight.end())
            return;
        finished = it->second;
        _inFlight.erase(it);
        if (ok)
            _failures.erase(path);
        else
            _failures[path] = Failure{_clock->Now(), error};
        _inFlightEnded.notify_all();
    }
    for (auto& [progress, key] : finished->list)
    {
        std::lock_guard lock(progress->mutex);
        progress->downloaded += 1;
        progress->pending.erase(key);
        if (!ok)
            progress->failures.push_back(key + ": " + error);
        progress->changed.notify_all();
    }
}

void CardImage::Refetch(const std::string& url, const std::string& path)
{
    {
        std::lock_guard lock(_inFlightMutex);
        if (!_inFlight.emplace(path, std::make_shared<Waiters>()).second)
            return;
    }
    readFile(url, path);
}

void CardImage::WaitForDownloads()
{
    std::unique_lock lock(_inFlightMutex);
    _inFlightEnded.wait(lock, [&] { return _inFlight.empty(); });
}

std::optional<std::string> CardImage::FailureOf(const std::string& url)
{
    auto known = _urltolocal.find(Normalise(url));
    if (known == _urltolocal.end())
        return std::nullopt;
    std::lock_guard lock(_inFlightMutex);
    auto failure = _failures.find(known->second);
    if (failure == _failures.end())
        return std::nullopt;
    return failure->second.why;
}

void CardImage::TellOnce(const std::string& line)
{
    if (_toldThisScreen.insert(line).second)
        Platform::Log::Debug(line);
}

void CardImage::LoadImages(const std::vector<std::string>& urls)
{
    _toldThisScreen.clear();
    const std::string dir = GetImageDir();
    if (dir != _sweptDir)
    {
        // Temporary files of a process killed mid-download would otherwise stay for good.
        Platform::HttpDownloader::RemoveStaleTemporaryFiles(dir);
        _sweptDir = dir;
    }
    auto progress = std::make_shared<Progress>();
    const auto deadline = _clock->Now() + _loadDeadline;
    const int total = static_cast<int>(urls.size());

    auto countNow = [&] {
        std::lock_guard lock(progress->mutex);
        progress->downloaded += 1;
    };
    for (const std::string& u : urls)
    {
        // Only pictures the store can show are fetched; anything else counts as ready at once.
        if (!IsFetchable(u))
        {
            countNow();
            continue;
        }
        std::string k = Normalise(u);
        if (_urltolocal.count(k))
        {
            countNow();
            continue;
        }
        std::string p = dir + "/" + LocalFileName(k);
        _urltolocal.emplace(k, p);
        {
            std::lock_guard lock(_inFlightMutex);
            if (auto running = _inFlight.find(p); running != _inFlight.end())
            {
                // Another URL of the same file is on its way: wait for that transfer.
                running->second->list.emplace_back(progress, k);
                std::lock_guard progressLock(progress->mutex);
                progress->pending.insert(k);
                continue;
            }
            if (Platform::Files::Exists(p))
            {
                countNow();
                continue;
            }
            auto waiters = std::make_shared<Waiters>();
            waiters->list.emplace_back(progress, k);
            _inFlight.emplace(p, std::move(waiters));
        }
        {
            std::lock_guard progressLock(progress->mutex);
            progress->pending.insert(k);
        }
        readFile(k, p);
    }

    // Wait, checking at least every 100 ms and at once when the count moves or a transfer fails.
    int seen = -1;
    while (true)
    {
        int ready;
        std::vector<std::string> failures;
        bool late;
        {
            std::unique_lock lock(progress->mutex);
            auto until = std::min(_clock->Now() + std::chrono::milliseconds(100), deadline);
            _clock->WaitUntil(progress->changed, lock, until, [&] {
                return progress->downloaded >= total || progress->downloaded != seen ||
                       !progress->failures.empty();
            });
            ready = seen = progress->downloaded;
            failures.swap(progress->failures);
            late = _clock->Now() >= deadline;
        }
        for (const std::string& failure : failures)
            Platform::Log::Debug("Picture download failed: " + failure);
        if (_waitHook)
            _waitHook(std::min(ready, total), total);
        if (ready >= total)
            break;
        if (late)
        {
            std::lock_guard lock(progress->mutex);
            for (const std::string& key : progress->pending)
                Platform::Log::Debug("Picture download timed out: " + key);
            break;
        }
    }
}

std::shared_ptr<Platform::Sprite> CardImage::GetSprite(const std::string& iurl)
{
    std::string k = Normalise(iurl);
    if (auto cached = _imageCache.find(k); cached != _imageCache.end())
    {
        cached->second.used = ++_useCount;
        return cached->second.sprite;
    }
    auto known = _urltolocal.find(k);
    if (known == _urltolocal.end())
    {
        TellOnce("Not found " + iurl);
        return nullptr;
    }
    const std::string p = known->second;

    // A picture on its way, or one whose download has just failed, is not fetched on the game
    // thread: the card shows its text now, and a later call has the picture once it is there.
    {
        std::lock_guard lock(_inFlightMutex);
        if (_inFlight.count(p))
        {
            TellOnce("Not downloaded: " + k);
            return nullptr;
        }
    }
    // A stored file is good when it decodes, whatever its size: a small picture is a picture.
    if (auto size = Platform::Files::Size(p); size && *size > 0)
    {
        if (auto sprite = ReadSprite(p, true))
        {
            Keep(k, sprite);
            return sprite;
        }
        // A stored file that does not decode (cut short by a power loss, say) would stay for good.
        std::error_code ec;
        std::filesystem::remove(p, ec);
        TellOnce("Fetching again: " + k);
        Refetch(k, p);
        return nullptr;
    }
    TellOnce("Not downloaded: " + k);
    {
        std::lock_guard lock(_inFlightMutex);
        if (auto failure = _failures.find(p);
            failure != _failures.end() && _clock->Now() - failure->second.at < RetryAfter)
            return nullptr;
    }
    // Not on the device (removed, or its download never ran): fetched in the background as
    // LoadImages does, never on the game thread; after a failure only once RetryAfter has passed.
    Refetch(k, p);
    return nullptr;
}

// `localFile`: `source` is the path of a file of the images folder; otherwise it is a URL from the
// content, fetched over http or https only, so that content can never have a local file read.
std::shared_ptr<Platform::Picture> CardImage::GetImageTexture(
    const std::string& source, bool localFile, std::optional<Platform::PictureHeader::Size>* full)
{
    std::optional<std::string> bytes;
    std::string error;
    if (localFile)
    {
        bytes = Platform::Files::ReadAll(source, MaxFileBytes, &error);
        if (!bytes)
            error = "cannot read the file: " + error;
    }
    else
        bytes = Platform::HttpDownloader::Fetch(source, _spriteDeadline, Platform::HttpDownloader::Limits{},
                                                error, _clock);
    if (bytes)
    {
        error = CheckHeader(*bytes);
        if (full != nullptr)
            *full = Platform::PictureHeader::Read(*bytes);
    }
    std::shared_ptr<Platform::Picture> picture;
    if (error.empty())
    {
        picture = Platform::Picture::Decode(bytes->data(), bytes->size(), _largestSide);
        if (!picture)
            error = DoesNotDecode;
    }
    if (!picture)
        Platform::Log::Debug("No picture from " + source + (error.empty() ? "" : ": " + error));
    return picture;
}

std::shared_ptr<Platform::Sprite> CardImage::ReadSprite(const std::string& source, bool localFile)
{
    std::optional<Platform::PictureHeader::Size> full;
    auto picture = GetImageTexture(source, localFile, &full);
    if (!picture)
        return nullptr;
    // A picture decoded smaller keeps the world size of the whole one.
    const float scale = full && full->width > 0
                            ? static_cast<float>(picture->Width()) / static_cast<float>(full->width)
                            : 1.0f;
    return Platform::Sprite::Create(picture, PixelsPerUnit * scale);
}

void CardImage::SetCacheBytes(std::size_t bytes)
{
    _cacheBound = bytes;
    TrimCache();
}

void CardImage::Keep(const std::string& key, std::shared_ptr<Platform::Sprite> sprite)
{
    const auto& picture = sprite->GetPicture();
    Cached entry{std::move(sprite),
                 static_cast<std::size_t>(picture->Width()) * static_cast<std::size_t>(picture->Height()) * 4,
                 ++_useCount};
    if (auto old = _imageCache.find(key); old != _imageCache.end())
        _cachedBytes -= old->second.bytes;
    _cachedBytes += entry.bytes;
    _imageCache[key] = std::move(entry);
    TrimCache();
}

// A linear search for the oldest: the cache holds tens to a few hundred pictures, and a trim happens
// only after a decode, which costs far more.
void CardImage::TrimCache()
{
    while (_cachedBytes > _cacheBound && _imageCache.size() > 1)
    {
        auto oldest = _imageCache.begin();
        for (auto it = _imageCache.begin(); it != _imageCache.end(); ++it)
            if (it->second.used < oldest->second.used)
                oldest = it;
        _cachedBytes -= oldest->second.bytes;
        _imageCache.erase(oldest);
    }
}

} // namespace QEL

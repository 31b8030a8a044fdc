#include "media/CardImage.h"

#include "platform/base/Log.h"
#include "platform/base/Unicode.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Sprite.h"
#include "platform/net/Files.h"
#include "platform/net/HttpDownloader.h"
#include "platform/net/Md5.h"
#include "platform/net/PictureHeader.h"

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

// A picture is accepted only when its header can be read and its size is within bounds, so that a
// server's error page or a giant picture never reaches the decoder.
std::string CheckPicture(std::string_view bytes)
{
    auto size = Platform::PictureHeader::Read(bytes);
    if (!size)
        return "not a picture (PNG, JPEG, GIF or BMP)";
    if (size->width > CardImage::MaxPictureSide || size->height > CardImage::MaxPictureSide)
        return std::to_string(size->width) + " x " + std::to_string(size->height) +
               " pixels is larger than " + std::to_string(CardImage::MaxPictureSide) + " on a side";
    return "";
}

} // namespace

// Who waits for the transfer of one local file: (the call's progress, the URL it counts for).
struct CardImage::Waiters
{
    std::vector<std::pair<std::shared_ptr<Progress>, std::string>> list;
};

CardImage& CardImage::Instance()
{
    static CardImage _inst;
    return _inst;
}

std::unique_ptr<CardImage> CardImage::MakeSeparate(std::string dataFolder)
{
    std::unique_ptr<CardImage> store(new CardImage());
    store->SetDataFolder(std::move(dataFolder));
    return store;
}

CardImage::CardImage() : httpClient(std::make_unique<Platform::HttpDownloader>()) {}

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

std::string CardImage::GetImageDir() const
{
    std::string dir = _dataFolder + "/images";
    if (!Platform::Files::CreateFolder(dir))
        Platform::Log::Debug("Cannot create the images folder " + dir);
    return dir;
}

bool CardImage::IsFetchable(const std::string& url)
{
    return url.find(".svg") != std::string::npos || url.find(".png") != std::string::npos;
}

std::string CardImage::Normalise(const std::string& url)
{
    return ReplaceAll(url, ".svg", ".png");
}

std::string CardImage::LocalFileName(const std::string& input)
{
    std::u16string lower = Platform::Unicode::ToLowerUtf16(input);
    std::string ascii;
    ascii.reserve(lower.size());
    for (char16_t unit : lower)
        ascii += unit <= 0x7F ? static_cast<char>(unit) : '?';
    return Platform::Md5::Hex(ascii) + ".png";
}

void CardImage::readFile(const std::string& url, const std::string& path, std::chrono::milliseconds timeout)
{
    auto check = [](const std::string& tempPath) {
        auto bytes = Platform::Files::ReadAll(tempPath);
        return bytes ? CheckPicture(*bytes) : std::string("cannot read the downloaded file");
    };
    auto done = [this, path, url](bool ok, const std::string& error) {
        std::shared_ptr<Waiters> finished;
        {
            std::lock_guard lock(_inFlightMutex);
            auto it = _inFlight.find(path);
            if (it == _inFlight.end())
                return;
            finished = it->second;
            _inFlight.erase(it);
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
    };
    httpClient->Start(url, path, timeout, check, done);
}

void CardImage::LoadImages(const std::vector<std::string>& urls)
{
    const std::string dir = GetImageDir();
    _imageCache.clear();
    auto progress = std::make_shared<Progress>();
    const auto deadline = std::chrono::steady_clock::now() + _loadDeadline;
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
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        readFile(k, p, left);
    }

    // Wait, checking at least every 100 ms and at once when a transfer ends.
    while (true)
    {
        int ready;
        std::vector<std::string> failures;
        bool late;
        {
            std::unique_lock lock(progress->mutex);
            progress->changed.wait_for(lock, std::chrono::milliseconds(100), [&] {
                return progress->downloaded >= total || !progress->failures.empty();
            });
            ready = progress->downloaded;
            failures.swap(progress->failures);
            late = std::chrono::steady_clock::now() >= deadline;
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
    std::string k = Normalise(std::string(Platform::Unicode::Trim(iurl)));
    if (auto cached = _imageCache.find(k); cached != _imageCache.end())
        return cached->second;
    auto known = _urltolocal.find(k);
    if (known == _urltolocal.end())
    {
        Platform::Log::Debug("Not found " + iurl);
        return nullptr;
    }
    const std::string& p = known->second;
    std::shared_ptr<Platform::Sprite> sprite;
    if (auto size = Platform::Files::Size(p); size && *size > 1000)
        sprite = ReadSprite(p, true);
    else
    {
        Platform::Log::Debug("Not downloaded: " + k);
        sprite = ReadSprite(k, false);
    }
    _imageCache[k] = sprite; // a failed picture too, so that each card does not wait for it again
    return sprite;
}

// `localFile`: `source` is the path of a file of the images folder; otherwise it is a URL from the
// content, fetched over http or https only, so that content can never have a local file read.
std::shared_ptr<Platform::Picture> CardImage::GetImageTexture(const std::string& source, bool localFile)
{
    std::optional<std::string> bytes;
    std::string error;
    if (localFile)
    {
        bytes = Platform::Files::ReadAll(source);
        if (!bytes)
            error = "cannot read the file";
    }
    else
        bytes = Platform::HttpDownloader::Fetch(source, _spriteDeadline, Platform::HttpDownloader::Limits{},
                                                error);
    if (bytes)
        error = CheckPicture(*bytes);
    std::shared_ptr<Platform::Picture> picture;
    if (error.empty())
        picture = Platform::Picture::Decode(bytes->data(), bytes->size());
    if (!picture)
        Platform::Log::Debug("No picture from " + source + (error.empty() ? "" : ": " + error));
    return picture;
}

std::shared_ptr<Platform::Sprite> CardImage::ReadSprite(const std::string& source, bool localFile)
{
    auto picture = GetImageTexture(source, localFile);
    return picture ? Platform::Sprite::Create(picture, PixelsPerUnit) : nullptr;
}

} // namespace QEL

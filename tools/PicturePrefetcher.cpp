/*
 * Gathers the picture URLs from the three content files and brings each fetchable one into the
 * images folder by one of two ways. A URL under a local prefix is copied and checked at once; the
 * others are collected and handed to the picture store in one batch. Both ways add to the same
 * list of failures, which sets the closing count and the exit status. The count relies on each URL
 * failing at most once.
 */
#include "tools/PicturePrefetcher.h"

#include "media/CardImage.h"
#include "model/ContentReader.h"
#include "platform/net/Files.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace QEL
{
namespace
{

// Copies a local picture under the store's name; "" when done, or why not.
std::string CopyLocal(const std::string& source, const std::string& target)
{
    std::string unread;
    auto bytes = Platform::Files::ReadAll(source, CardImage::MaxFileBytes, &unread);
    if (!bytes)
        return "cannot read " + source + ": " + unread;
    // An empty answer means the picture is acceptable; anything else is the reason and goes back
    // to the caller before the target is touched.
    if (std::string why = CardImage::CheckPicture(*bytes); !why.empty())
        return source + ": " + why;
    // The bytes checked are the bytes written, whole or not at all: the source is not opened again.
    std::string why;
    const bool written = Platform::Files::WriteAtomically(
        target,
        [&](std::FILE* file) { return std::fwrite(bytes->data(), 1, bytes->size(), file) == bytes->size(); },
        &why);
    return written ? "" : "cannot write " + target + ": " + why;
}

} // namespace

std::vector<std::string> PicturePrefetcher::PictureUrls(const std::string& dataDir, std::ostream& err,
                                                        bool& readAny)
{
    std::vector<std::string> urls;
    std::unordered_set<std::string> seen;
    // insert reports whether the URL was new, so A, B, A yields A, B. URLs are compared as
    // written, before any normalising.
    auto add = [&](const std::optional<std::string>& url) {
        if (url && !url->empty() && seen.insert(*url).second)
            urls.push_back(*url);
    };
    readAny = false;
    // Problems in the files are the checker's to report; here whatever can be read is fetched.
    std::vector<ContentError> problems;
    for (const char* file : {"convs.json", "convselectors.json"})
    {
        // Each file has its own try, so one that cannot be read does not keep the others from
        // being used. It adds no URLs itself, because the reader returns its whole list before the
        // loop starts.
        try
        {
            for (const auto& conversation :
                 ContentReader::ReadConversations(dataDir + "/content/" + file, false, &problems))
                for (const auto& [key, symbol] : conversation->vocabulary)
                    add(symbol.symbolUri);
            // Set even when the file names no picture: content without pictures is a success for
            // Prefetch, not status 2.
            readAny = true;
        }
        catch (const ContentError& e)
        {
            err << "error: " << e.what() << "\n";
        }
    }
    try
    {
        for (const Content& entry :
             ContentReader::ReadTopics(dataDir + "/content/topicsandconvs.json", &problems))
            add(entry.image);
        readAny = true;
    }
    catch (const ContentError& e)
    {
        err << "error: " << e.what() << "\n";
    }
    return urls;
}

int PicturePrefetcher::Prefetch(const std::string& dataDir, const std::vector<LocalSource>& local,
                                std::ostream& out, std::ostream& err, bool showProgress)
{
    bool readAny = false;
    std::vector<std::string> urls = PictureUrls(dataDir, err, readAny);
    // Leaves before the images folder is made, so a wrong data folder gains nothing.
    if (!readAny)
        return 2;

    const std::string images = dataDir + "/images";
    if (!Platform::Files::CreateFolder(images))
    {
        err << "error: cannot create the images folder " << images
            << (Platform::Files::Exists(images) ? " (a file of that name is in the way)" : "") << "\n";
        return 2;
    }
    std::vector<std::string> failed;
    std::vector<std::string> toDownload;
    for (const std::string& url : urls)
    {
        // A skipped URL is no failure. The total below uses the same test, so it is missing from
        // both numbers.
        if (!CardImage::IsFetchable(url))
        {
            out << "skipped (the game fetches only .png and .svg): " << url << "\n";
            continue;
        }
        std::string key = CardImage::Normalise(url);
        // rfind from position 0 tests for a leading prefix. The first match in the list wins, so a
        // longer prefix must come before a shorter one that it starts with. The comparison uses
        // the normalised URL; with prefix "P/" and folder "F", "P/a/b.png" is read from
        // "F/a/b.png".
        auto source = std::find_if(local.begin(), local.end(),
                                   [&](const LocalSource& s) { return key.rfind(s.urlPrefix, 0) == 0; });
        if (source == local.end())
        {
            toDownload.push_back(url);
            continue;
        }
        std::string error = CopyLocal(source->folder + "/" + key.substr(source->urlPrefix.size()),
                                      images + "/" + CardImage::LocalFileName(key));
        if (!error.empty())
            failed.push_back(url + ": " + error);
    }

    auto store = CardImage::MakeSeparate(dataDir);
    // Set before loading starts, so that it is in place for the whole batch. The "\r" redraws one
    // line, which needs the flush because no line end follows.
    store->SetWaitHook([&](int ready, int total) {
        if (showProgress)
            out << "\rpictures: " << ready << " of " << total << std::flush;
    });
    store->LoadImages(toDownload);
    // The tool wants every picture, not just those in time for a game: let the rest run to their end.
    store->WaitForDownloads();
    if (showProgress && !toDownload.empty())
        out << "\n";
    // The file on disk decides whether a download worked; the store is asked only for the reason.
    for (const std::string& url : toDownload)
        if (!Platform::Files::Exists(images + "/" + CardImage::LocalFileName(CardImage::Normalise(url))))
            failed.push_back(url + ": " + store->FailureOf(url).value_or("not downloaded"));

    size_t pictures = 0;
    for (const std::string& url : urls)
        pictures += CardImage::IsFetchable(url) ? 1 : 0;
    // Every failure stems from a fetchable URL, so the unsigned subtraction cannot wrap. With 10
    // URLs, 1 skipped and 2 failed, it prints 7 of 9 and the status is 1.
    out << (pictures - failed.size()) << " of " << pictures << " pictures are in " << images << "\n";
    for (const std::string& failure : failed)
        err << "failed: " << failure << "\n";
    return failed.empty() ? 0 : 1;
}

} // namespace QEL

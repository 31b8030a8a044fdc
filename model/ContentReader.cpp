/*
 * Turns content files into records in two stages: a file's bytes are read whole into one string,
 * within a size limit, and that text is then parsed into conversations or topics. The public parse
 * functions wrap private ones, so that running out of memory comes out as a ContentError.
 * Conversations go to the chunked reader first and are parsed in one go when it yields nothing;
 * topics are parsed in one go from the start.
 */
#include "model/ContentReader.h"

#include "model/ChunkedRead.h"
#include "model/RecordReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace QEL
{
namespace
{

using ContentReading::element;
using ContentReading::ParseBuffers;
using ContentReading::PathNode;
using ContentReading::Reader;

std::string FileName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Memory that runs out while a file is read is the file's fault as far as the game can tell: a
// content error, with the parser that failed let go.
template <typename Read> auto WithinMemory(const std::string& fileLabel, std::size_t bytes, Read&& read)
{
    try
    {
        return read();
    }
    catch (const std::bad_alloc&)
    {
        ParseBuffers::ForThisThread().Reset();
        // Thrown even when the caller gave a problem list, as the read was abandoned and has no
        // records to return.
        throw ContentError(fileLabel, "",
                           "not enough memory to read it (" + std::to_string(bytes) + " bytes of JSON)");
    }
}

} // namespace

std::vector<std::shared_ptr<Conversation>> ContentReader::ParseConversations(
    std::string_view json, const std::string& fileLabel, bool namesRequired,
    std::vector<ContentError>* problems)
{
    return WithinMemory(fileLabel, json.size(),
                        [&] { return ParseConversationsOf(json, fileLabel, namesRequired, problems); });
}

std::vector<std::shared_ptr<Conversation>> ContentReader::ParseConversationsOf(
    std::string_view json, const std::string& fileLabel, bool namesRequired,
    std::vector<ContentError>* problems)
{
    Reader reader(fileLabel, problems);
    std::string_view text = json;
    // The mark is cut off for the chunked read only; the one-go parse below is given `json` as it
    // came.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    if (auto read = ContentReading::ReadConversationsInChunks(reader, text, namesRequired, problems))
        return std::move(*read);

    ParseBuffers& buffers = ParseBuffers::ForThisThread();
    const std::vector<element> elements = reader.ElementsOf(reader.Parse(json, buffers), "conversations");
    std::vector<std::shared_ptr<Conversation>> conversations;
    conversations.reserve(elements.size());
    const PathNode top;
    for (size_t i = 0; i < elements.size(); ++i)
    {
        // `i` counts the file's elements, not the records kept: when element 1 is skipped, element
        // 2 keeps index 2 in its path though it becomes the second record.
        const PathNode here = top.Element(i);
        if (reader.IsObject(elements[i], here, "an object"))
            conversations.push_back(reader.ReadConversation(elements[i], here, namesRequired));
    }
    reader.SealStore();
    return conversations;
}

std::vector<Content> ContentReader::ParseTopics(std::string_view json, const std::string& fileLabel,
                                                std::vector<ContentError>* problems)
{
    return WithinMemory(fileLabel, json.size(), [&] { return ParseTopicsOf(json, fileLabel, problems); });
}

std::vector<Content> ContentReader::ParseTopicsOf(std::string_view json, const std::string& fileLabel,
                                                  std::vector<ContentError>* problems)
{
    Reader reader(fileLabel, problems);
    ParseBuffers& buffers = ParseBuffers::ForThisThread();
    element root = reader.Parse(json, buffers);
    std::vector<Content> entries;
    const std::vector<element> elements = reader.ElementsOf(root, "topic-tree entries");
    entries.reserve(elements.size());
    const PathNode top;
    for (size_t i = 0; i < elements.size(); ++i)
    {
        const PathNode here = top.Element(i);
        if (reader.IsObject(elements[i], here, "an object"))
            entries.push_back(reader.ReadContent(elements[i], here));
    }
    return entries;
}

std::string ContentReader::ReadFile(const std::string& path, std::size_t maxBytes)
{
    const std::string file = FileName(path);
    // Builds the error and leaves the throw to the caller. The reason is made from errno before
    // this runs, so building the message cannot disturb it.
    auto fail = [&](const std::string& why) {
        return ContentError(file, "", "cannot read " + path + ": " + why);
    };
    // Opened without waiting, so that a pipe in the file's place is refused rather than waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw fail(std::strerror(errno));
    // Declared once the descriptor is known to be valid, so that each return and throw below
    // closes it.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info
    {
    };
    // Asks about the open descriptor, not the path, so the checks hold for the very file read
    // below even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0)
        throw fail(std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        throw fail("it is a folder, not a file");
    if (!S_ISREG(info.st_mode))
        throw fail("it is not a regular file");
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size > maxBytes)
        throw fail("it has " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                   " a content file may have");
    // Into a string of the file's size at once, and one byte more, so that the end of a file that kept
    // its size is seen without growing the string (doubling a large file's string to read nothing was
    // most of the time of reading it); a file that grows while it is read is read on, up to the limit.
    std::string text;
    text.resize(size + 1);
    std::size_t have = 0;
    for (;;)
    {
        // A full string must grow before the next read: a read with no room returns 0, which would
        // pass for the end of the file.
        if (have == text.size())
        {
            if (text.size() > maxBytes)
                throw fail("it grew past the " + std::to_string(maxBytes) + " bytes a content file may have");
            text.resize(std::max<std::size_t>(text.size() * 2, 4096));
        }
        const ssize_t n = ::read(fd, text.data() + have, text.size() - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw fail(std::strerror(errno));
        if (n == 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    text.resize(have);
    // The check in the loop runs only when the string is full, so an overrun can end inside the
    // spare room. With a limit of 5000, a file sized at 3000 that grows to 5500 fills 3001 bytes,
    // then ends within the doubled 6002, and is refused here.
    if (have > maxBytes)
        throw fail("it grew past the " + std::to_string(maxBytes) + " bytes a content file may have");
    return text;
}

std::vector<std::shared_ptr<Conversation>> ContentReader::ReadConversations(
    const std::string& path, bool namesRequired, std::vector<ContentError>* problems)
{
    // The text is a temporary that lasts until the parse returns. A file that cannot be read
    // throws even with `problems` given, as ReadFile takes no list.
    return ParseConversations(ReadFile(path), FileName(path), namesRequired, problems);
}

std::vector<Content> ContentReader::ReadTopics(const std::string& path, std::vector<ContentError>* problems)
{
    return ParseTopics(ReadFile(path), FileName(path), problems);
}

} // namespace QEL

/*
 * Turns the text of content files into conversation and topic records. The Read functions load a
 * file and pass its text to the Parse functions, which do the work inside a guard that turns
 * running out of memory into a ContentError. Conversations are first tried in runs, and parsed
 * whole when that returns nothing; topics are always parsed whole. A `problems` list given by the
 * caller is passed down to each Reader.
 */
#include "model/ContentReader.h"

#include "model/ChunkedRead.h"
#include "model/RecordReader.h"
#include "platform/base/FileAccess.h"

#include <algorithm>
#include <new>
#include <optional>

namespace QEL
{
namespace
{

using ContentReading::element;
using ContentReading::ParseBuffers;
using ContentReading::PathNode;
using ContentReading::Reader;

// "data/convs.json" gives "convs.json"; a path without a slash is returned as it is.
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
        // Comes before the throw, because building the error's message needs memory too.
        ParseBuffers::ForThisThread().Reset();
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
    // Only the view for the read in runs loses the mark; the whole parse below is given `json` as
    // it came.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // `released` is left out here, so the bytes of `json` are still there for the whole parse when
    // this returns nothing.
    if (auto read = ContentReading::ReadConversationsInChunks(reader, text, namesRequired, problems))
        return std::move(*read);

    ParseBuffers& buffers = ParseBuffers::ForThisThread();
    const std::vector<element> elements = reader.ElementsOf(reader.Parse(json, buffers), "conversations");
    std::vector<std::shared_ptr<Conversation>> conversations;
    conversations.reserve(elements.size());
    const PathNode top;
    for (size_t i = 0; i < elements.size(); ++i)
    {
        // The index is the place in the file, not in the result: if element 1 of three is not an
        // object and is passed over, the second record still has the path "[2]".
        const PathNode here = top.Element(i);
        if (reader.IsObject(elements[i], here, "an object"))
            conversations.push_back(reader.ReadConversation(elements[i], here, namesRequired));
    }
    reader.SealStore();
    return conversations;
}

std::vector<std::shared_ptr<Conversation>> ContentReader::ParseConversationsOfFile(
    std::string&& text, const std::string& path, bool namesRequired, std::vector<ContentError>* problems)
{
    const std::string label = FileName(path);
    // `view` below points into this string, so it must not be changed until the read in runs has
    // returned.
    std::string json = std::move(text);
    bool released = false;
    std::optional<std::vector<std::shared_ptr<Conversation>>> read = WithinMemory(label, json.size(), [&] {
        Reader reader(label, problems);
        std::string_view view = json;
        if (view.size() >= 3 && view.substr(0, 3) == "\xEF\xBB\xBF")
            view.remove_prefix(3);
        return ContentReading::ReadConversationsInChunks(reader, view, namesRequired, problems, &released);
    });
    if (read)
        return std::move(*read);
    // Released bytes read as zeros, so parsing them again would report faults the file does not
    // have. Without a release the text is still whole and is used again.
    if (released)
    {
        json = std::string();
        json = ReadFile(path);
    }
    // This tries the runs once more, now without releasing anything, before it parses the whole
    // text.
    return ParseConversations(json, label, namesRequired, problems);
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
    // No store to seal here: each Content owns its strings.
    return entries;
}

std::string ContentReader::ReadFile(const std::string& path, std::size_t maxBytes)
{
    std::string why;
    std::optional<std::string> text =
        Platform::FileAccess::ReadInput(path, {maxBytes, "a content file"}, why);
    // The error's path is empty as the whole file is concerned; the label is the bare file name,
    // so the detail gives the full path.
    if (!text)
        throw ContentError(FileName(path), "", "cannot read " + path + ": " + why);
    return std::move(*text);
}

std::vector<std::shared_ptr<Conversation>> ContentReader::ReadConversations(
    const std::string& path, bool namesRequired, std::vector<ContentError>* problems)
{
    return ParseConversationsOfFile(ReadFile(path), path, namesRequired, problems);
}

std::vector<Content> ContentReader::ReadTopics(const std::string& path, std::vector<ContentError>* problems)
{
    // The temporary text lives until ParseTopics returns, which is long enough for the view of it.
    return ParseTopics(ReadFile(path), FileName(path), problems);
}

} // namespace QEL

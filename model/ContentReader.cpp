#include "model/ContentReader.h"

#include "model/ChunkedRead.h"
#include "model/RecordReader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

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

} // namespace

std::vector<std::shared_ptr<Conversation>> ContentReader::ParseConversations(
    std::string_view json, const std::string& fileLabel, bool namesRequired,
    std::vector<ContentError>* problems)
{
    Reader reader(fileLabel, problems);
    std::string_view text = json;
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
        const PathNode here = top.Element(i);
        if (reader.IsObject(elements[i], here, "an object"))
            conversations.push_back(reader.ReadConversation(elements[i], here, namesRequired));
    }
    return conversations;
}

std::vector<Content> ContentReader::ParseTopics(std::string_view json, const std::string& fileLabel,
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

std::string ContentReader::ReadFile(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw ContentError(FileName(path), "", "cannot read " + path + ": it is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ContentError(FileName(path), "", "cannot read " + path + ": " + std::strerror(errno));
    // Into a string of the file's size at once: a stream that grows as it reads copied a large file
    // several times. Whatever the size did not tell (a file that grew, a pipe) is read on after it.
    std::string text;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec)
    {
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
    }
    if (!in.bad() && !in.eof())
    {
        std::ostringstream rest;
        rest << in.rdbuf();
        text += std::move(rest).str();
    }
    if (in.bad())
        throw ContentError(FileName(path), "", "cannot read " + path + ": " + std::strerror(errno));
    return text;
}

std::vector<std::shared_ptr<Conversation>> ContentReader::ReadConversations(
    const std::string& path, bool namesRequired, std::vector<ContentError>* problems)
{
    return ParseConversations(ReadFile(path), FileName(path), namesRequired, problems);
}

std::vector<Content> ContentReader::ReadTopics(const std::string& path, std::vector<ContentError>* problems)
{
    return ParseTopics(ReadFile(path), FileName(path), problems);
}

} // namespace QEL

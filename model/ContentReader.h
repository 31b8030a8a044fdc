#pragma once

#include "model/Content.h"
#include "model/ContentError.h"
#include "model/Conversation.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QEL
{

// Reads the content files into records. Members are matched by exact name first, then by a name that
// differs only in letter case; missing and null members are absent; unknown members are ignored; a
// leading UTF-8 byte-order mark is skipped. Every problem is a ContentError naming the file and the
// JSON path. With `problems` given, the reader records each problem there instead of throwing, treats
// the offending member as absent and reads on, so that a checker can list them all in one run.
class ContentReader
{
public:
    // Options of picker conversations nest at most this deep.
    static constexpr int MaxOptionDepth = 32;

    // `fileLabel` names the file in messages ("convs.json"). `namesRequired`: every conversation must
    // have a `name` (the conversations file; picker conversations get theirs at run time).
    static std::vector<std::shared_ptr<Conversation>> ParseConversations(
        std::string_view json, const std::string& fileLabel, bool namesRequired,
        std::vector<ContentError>* problems = nullptr);
    static std::vector<Content> ParseTopics(std::string_view json, const std::string& fileLabel,
                                            std::vector<ContentError>* problems = nullptr);

    // The same for `text`, the whole of the file at `path` (its file name is the label), which is used
    // up: a large file's memory is handed back a run at a time as it is read, instead of standing
    // beside all of its records. When it cannot be read in runs (it is not one valid array), the file
    // is read again and parsed whole, so that its messages are as ParseConversations gives them.
    static std::vector<std::shared_ptr<Conversation>> ParseConversationsOfFile(
        std::string&& text, const std::string& path, bool namesRequired,
        std::vector<ContentError>* problems = nullptr);

    // The same, reading the file at `path`; its file name is the label.
    static std::vector<std::shared_ptr<Conversation>> ReadConversations(
        const std::string& path, bool namesRequired, std::vector<ContentError>* problems = nullptr);
    static std::vector<Content> ReadTopics(const std::string& path,
                                           std::vector<ContentError>* problems = nullptr);

    // Content files are read only when they are regular files of at most this many bytes: a pipe
    // would hold the game before its first frame, and a device or a huge file exhaust its memory.
    static constexpr std::size_t MaxFileBytes = 256u << 20;

private:
    static std::vector<std::shared_ptr<Conversation>> ParseConversationsOf(
        std::string_view json, const std::string& fileLabel, bool namesRequired,
        std::vector<ContentError>* problems);
    static std::vector<Content> ParseTopicsOf(std::string_view json, const std::string& fileLabel,
                                              std::vector<ContentError>* problems);

public:
    // The whole file as text; a ContentError when it cannot be read, is not a regular file or is
    // larger than `maxBytes`.
    static std::string ReadFile(const std::string& path, std::size_t maxBytes = MaxFileBytes);
};

} // namespace QEL

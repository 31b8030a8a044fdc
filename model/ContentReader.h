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

    // The same, reading the file at `path`; its file name is the label.
    static std::vector<std::shared_ptr<Conversation>> ReadConversations(
        const std::string& path, bool namesRequired, std::vector<ContentError>* problems = nullptr);
    static std::vector<Content> ReadTopics(const std::string& path,
                                           std::vector<ContentError>* problems = nullptr);

    // The whole file as text; a ContentError when it cannot be read.
    static std::string ReadFile(const std::string& path);
};

} // namespace QEL

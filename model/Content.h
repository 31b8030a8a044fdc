#pragma once

#include <optional>
#include <string>
#include <vector>

namespace QEL
{

// One entry of the topic tree: a topic, or a conversation offered under topics.
class Content
{
public:
    std::optional<std::string> name;  // the choice card's text; a conversation's name in convs.json
    std::optional<std::string> image; // picture URL; its last two "/"-pieces make the card's symbol id
    std::optional<std::string> type;  // "topic" for a topic, anything else for a conversation
    std::optional<std::string> nid;
    std::optional<std::string> id;                    // a topic's id, named in its entries' parents
    std::vector<std::string> parents;                 // required; exactly ["QEL"] marks the top level
    std::optional<std::vector<std::string>> children; // not read by the game
};

} // namespace QEL

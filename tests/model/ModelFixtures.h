#pragma once

#include "model/ContentReader.h"
#include "model/QELPhrase.h"

#include <memory>
#include <string>

namespace QEL::Fixtures
{

// The conversation of a one-element convs.json array written as JSON text.
inline std::shared_ptr<Conversation> OneConversation(const std::string& json)
{
    return ContentReader::ParseConversations("[" + json + "]", "convs.json", true).at(0);
}

// A content phrase read from JSON text, e.g. R"({"text":"I","symbolId":"i"})".
inline Phrase PhraseFrom(const std::string& json)
{
    auto c = OneConversation(R"({"name":"t","vocabulary":{},"dialogue":[{"sentence":[)" + json + "]}]}");
    return c->dialogue.at(0).sentence.at(0);
}

inline PhrasePtr Plain(const std::string& text, const std::string& symbol)
{
    return std::make_shared<QELPhrase>(text, symbol);
}

} // namespace QEL::Fixtures

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace QEL
{

// What taking a phrase does: a plain phrase joins the sentence; a picker's option of type
// "Conversation" or "Topic" ends the picker and opens what it names.
enum class PhraseKind
{
    Plain,
    Conversation,
    Topic,
};

// The one place a phrase's type is compared: exactly, letter case included, as the content is written.
constexpr PhraseKind PhraseKindOf(std::string_view type)
{
    if (type == "Conversation")
        return PhraseKind::Conversation;
    if (type == "Topic")
        return PhraseKind::Topic;
    return PhraseKind::Plain;
}

inline PhraseKind PhraseKindOf(const std::optional<std::string>& type)
{
    return type ? PhraseKindOf(std::string_view(*type)) : PhraseKind::Plain;
}

} // namespace QEL

#pragma once

#include "model/Conversation.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace QEL
{

// Plays a conversation without a screen, through the model only, the way a tidy player would:
// each plain phrase takes its own card; a choice or multiple-choice phrase takes the first correct
// option on offer (content order, at most the first eight), or else the option at index `pick` (the
// last one when `pick` is past the end). Prints "SIDE: TEXT" for each sent sentence, then the selection.
class ConversationPlayer
{
public:
    // Sentences sent before a play is taken for a loop.
    static constexpr int MaxSentences = 1000;

    // Exit statuses: 0 played to the end; 1 stuck, a loop, a content error or no such conversation;
    // 2 the content file cannot be read at all. Errors go to `err`, the play to `out`.
    static int Play(const std::string& dataDir, const std::string& name, size_t pick, std::ostream& out,
                    std::ostream& err);
    static int Play(const std::shared_ptr<const Conversation>& c, size_t pick, std::ostream& out,
                    std::ostream& err);
};

} // namespace QEL

#pragma once

#include "check/CheckReport.h"

#include "model/Conversation.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace QEL
{

// Checks one conversation (or a picker built like the game builds it) as the game would play it:
// its vocabulary, the pictures of its phrases, and every way through its dialogue from the first
// sentence: indices that leave the dialogue, options that a `next` object does not map, sentences that
// can never be sent, sentences that no way reaches, and dialogues that cannot end.
class ConversationChecker
{
public:
    struct Options
    {
        std::optional<std::string> name; // for the messages
        bool checkPictureUrls = true;    // false for a built picker: the topic tree's check tells those
        bool checkSymbols = true;        // false when the vocabulary could not be read
        // The names that a chosen "Conversation" or "Topic" phrase is looked up in once the conversation
        // has ended; not checked when absent (a picker: the topic tree's check tells its options).
        const std::set<std::string>* conversationNames = nullptr;
        const std::set<std::string>* topicNames = nullptr;
    };

    static void Check(const std::shared_ptr<const Conversation>& c, const Options& options,
                      CheckReport& report);

    // The image store fetches only URLs that contain ".png" or ".svg".
    static bool IsFetchedUrl(const std::optional<std::string>& url);
    static void CheckPictureUrls(const Conversation& c, const std::optional<std::string>& name,
                                 CheckReport& report);
};

} // namespace QEL

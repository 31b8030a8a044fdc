// The content reader and the model: the input is read as convs.json, every conversation is built and
// every way through it is played, as the content tool would. Any crash, sanitizer report or exception
// other than a content error is a fault.
#include "check/CheckReport.h"
#include "check/ConversationChecker.h"

#include "model/ContentError.h"
#include "model/ContentReader.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "tools/ConversationPlayer.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Platform::Log::SetSink([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace QEL;
    std::string_view json(reinterpret_cast<const char*>(data), size);
    Platform::Random::SeedAll(1);

    // The game's strict read stops at the first problem; the checker's read goes on past each one.
    try
    {
        ContentReader::ParseConversations(json, "convs.json", true);
    }
    catch (const ContentError&)
    {
    }
    std::vector<ContentError> problems;
    std::vector<std::shared_ptr<Conversation>> conversations;
    try
    {
        conversations = ContentReader::ParseConversations(json, "convs.json", true, &problems);
    }
    catch (const ContentError&)
    {
        return 0;
    }

    for (const auto& c : conversations)
    {
        std::ostringstream out;
        for (size_t pick : {size_t{0}, size_t{1}, size_t{9}})
            ConversationPlayer::Play(c, pick, out, out);
        CheckReport report;
        ConversationChecker::Check(c, ConversationChecker::Options{.name = c->name}, report);
    }
    return 0;
}

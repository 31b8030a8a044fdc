/*
 * Plays a stored conversation through without a player and prints each completed sentence with its
 * side, then the final selection. The overload taking a name loads content/convs.json, finds the
 * conversation and hands it to the other overload, which drives a QELConversation: it takes
 * phrases until the sentence can switch turn, prints it, switches and repeats. Fixed phrases are
 * taken as they are, while choices go through OfferTracker, which decides from the content and
 * returns the matching run-time option. The content index kept beside the run-time conversation
 * must follow the same jumps, or options would be looked up in the wrong sentence.
 */
#include "tools/ConversationPlayer.h"

#include "model/ContentError.h"
#include "model/ContentReader.h"
#include "model/QELConversation.h"
#include "model/QELPhrase.h"
#include "model/Turn.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>

namespace QEL
{
namespace
{

const char* SideName(Turn side)
{
    return side == Turn::Left ? "Left" : "Right";
}

// The options of a content phrase in the order the run-time phrase holds them.
std::vector<const Phrase*> OptionsOf(const Phrase& p)
{
    // The pointers refer into the phrase passed in, so they hold only as long as that content
    // does.
    std::vector<const Phrase*> options;
    if (p.choices)
    {
        for (const Phrase& c : *p.choices)
            options.push_back(&c);
    }
    if (p.multipleChoice)
    {
        for (const Phrase& c : *p.multipleChoice)
            options.push_back(&c);
    }
    return options;
}

// Matches by value, since a run-time option carries no content index here. Missing type and
// correct flags count as "" and false, and options alike in all six properties are
// interchangeable.
bool SameOption(const Phrase& content, const IQELPhrase& option)
{
    return content.text == option.GetText() && content.symbolId == option.GetSymbol() &&
           content.type.value_or("") == option.GetPhraseType() &&
           content.correct.value_or(false) == option.IsCorrectChoice() &&
           content.choices.has_value() == option.IsChoice() &&
           content.multipleChoice.has_value() == option.IsMultipleChoice();
}

// Follows which options of each phrase are still on offer, in content order: the run-time phrase
// hands its options out shuffled.
class OfferTracker
{
public:
    // The run-time option to take for `item`, whose content is `content`; nullptr when none is on offer.
    PhrasePtr Choose(const IQELPhrase* item, const Phrase& content, size_t pick)
    {
        std::vector<const Phrase*> all = OptionsOf(content);
        // The first request for a phrase puts all its options on offer; later ones continue with
        // what is left.
        auto [it, added] = _remaining.try_emplace(item);
        if (added)
        {
            for (size_t i = 0; i < all.size(); ++i)
                it->second.push_back(i);
        }
        std::vector<size_t>& remaining = it->second;
        // Only the front of the remaining list counts as shown, so later options move up as
        // earlier ones are taken.
        size_t shown = std::min(remaining.size(), QELPhrase::MaxOfferedChoices);
        if (shown == 0)
            return nullptr;

        // A pick past the end becomes the last shown option: with 3 shown, pick 7 gives 2.
        size_t chosen = std::min(pick, shown - 1);
        for (size_t k = 0; k < shown; ++k)
        {
            // The first correct option shown overrides the pick, which therefore matters only
            // where none shown is marked correct.
            if (all[remaining[k]]->correct.value_or(false))
            {
                chosen = k;
                break;
            }
        }
        const Phrase& want = *all[remaining[chosen]];
        for (const PhrasePtr& option : item->GetChoices())
        {
            if (SameOption(want, *option))
            {
                // With 0, 1, 2, 3 remaining, taking position 1 leaves 0, 2, 3, so the same pick
                // next takes content option 2.
                remaining.erase(remaining.begin() + static_cast<long>(chosen));
                return option;
            }
        }
        return nullptr;
    }

private:
    std::map<const IQELPhrase*, std::vector<size_t>> _remaining; // content indices still on offer
};

} // namespace

int ConversationPlayer::Play(const std::shared_ptr<const Conversation>& c, size_t pick, std::ostream& out,
                             std::ostream& err)
{
    try
    {
        QELConversation conv(c);
        conv.GetImages();
        Turn side = Turn::Left;
        size_t index = 0; // of the current sentence in the dialogue
        int sent = 0;
        while (!conv.IsFinished())
        {
            std::shared_ptr<IQELSentence> s = conv.GetCurrentSentence();
            // A new tracker per sentence gives a sentence reached again its full offer.
            OfferTracker offers;
            while (!s->CanSwitchTurn())
            {
                PhrasePtr item = s->GetCurrentPhrase();
                PhrasePtr take;
                if (item && !item->IsChoice() && !item->IsMultipleChoice())
                    take = item;
                else if (item)
                {
                    // The phrase's position among the run-time phrases serves as its index in the
                    // content sentence, so both must keep the same order.
                    const auto& phrases = s->GetPhrases();
                    auto j = static_cast<size_t>(std::find(phrases.begin(), phrases.end(), item) -
                                                 phrases.begin());
                    take = offers.Choose(item.get(), c->dialogue[index].sentence[j], pick);
                }
                if (!take || !s->SelectPhrase(take))
                {
                    out << "stuck: " << SideName(side) << ": " << s->GetSentenceText() << '\n';
                    return 1;
                }
            }
            out << SideName(side) << ": " << s->GetSentenceText() << '\n';
            // Read from the sentence just said, as the content index of the one that follows.
            int32_t next = s->GetNext();
            conv.SwitchTurn(true);
            side = side == Turn::Left ? Turn::Right : Turn::Left;
            index = static_cast<size_t>(next);
            // A conversation that finishes exactly at the limit still counts as played.
            if (++sent >= MaxSentences && !conv.IsFinished())
            {
                out << "loop: stopped after " << MaxSentences << " sentences\n";
                return 1;
            }
        }
        PhrasePtr selection = conv.GetSelection();
        if (selection)
            out << "selection: " << selection->GetPhraseType() << ' ' << selection->GetText().value_or("")
                << '\n';
        else
            out << "selection: none\n";
        return 0;
    }
    catch (const ContentError& e)
    {
        err << "error: " << e.what() << '\n';
        return 1;
    }
}

// Returns 2 when the file cannot be read, but 1 when its content is bad or the name is not found;
// otherwise the status of the playthrough.
int ConversationPlayer::Play(const std::string& dataDir, const std::string& name, size_t pick,
                             std::ostream& out, std::ostream& err)
{
    std::string path = (std::filesystem::path(dataDir) / "content" / "convs.json").string();
    std::string text;
    try
    {
        text = ContentReader::ReadFile(path);
    }
    catch (const ContentError& e)
    {
        err << "error: " << e.what() << '\n';
        return 2;
    }
    std::shared_ptr<const Conversation> found;
    try
    {
        // The game's index: the later of two conversations with the same name wins.
        for (const auto& c : ContentReader::ParseConversations(text, "convs.json", true))
        {
            if (c->name == name)
                found = c;
        }
    }
    catch (const ContentError& e)
    {
        err << "error: " << e.what() << '\n';
        return 1;
    }
    if (!found)
    {
        err << "error: no conversation named \"" << name << "\"\n";
        return 1;
    }
    return Play(found, pick, out, err);
}

} // namespace QEL

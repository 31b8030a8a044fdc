#pragma once

#include "model/Conversation.h"
#include "model/IQELConversation.h"
#include "model/Vocabulary.h"

#include <memory>

namespace QEL
{

// Plays one content conversation. The record is shared with the game manager's indexes, never copied.
// Throws a ContentError for a dialogue without sentences, and from SwitchTurn for a `next` index
// outside the dialogue (before anything has changed).
class QELConversation : public IQELConversation
{
public:
    explicit QELConversation(std::shared_ptr<const Conversation> c);

    std::shared_ptr<IQELSentence> GetCurrentSentence() const override { return _sent; }
    std::vector<PhrasePtr> GetSymbolsToMatch(const PhrasePtr& p) const override;
    bool SwitchTurn(bool switchSide) override;
    bool IsFinished() const override { return _index == -1; }
    std::vector<std::string> GetImages() override;
    float GetProgress() const override;
    PhrasePtr GetSelection() const override { return _selPhrase; }
    const std::optional<std::string>& GetLevel() const override { return _conv->level; }
    // Symbol id to picture URL, filled by GetImages; the phrases of this conversation share it.
    VocabularyPtr GetVocabulary() const { return _vocabulary; }

private:
    std::shared_ptr<IQELSentence> MakeSentence(size_t index) const;
    std::string SentencePath(size_t index) const;

    std::shared_ptr<Vocabulary> _vocabulary = std::make_shared<Vocabulary>();
    std::shared_ptr<IQELSentence> _sent;
    std::shared_ptr<const Conversation> _conv;
    int32_t _index = 0;  // into _conv->dialogue; -1 once ended
    float _count = 0.0f; // successful turn switches
    PhrasePtr _selPhrase;
};

} // namespace QEL

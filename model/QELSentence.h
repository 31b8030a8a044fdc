#pragma once

#include "model/IQELSentence.h"
#include "model/JsonValue.h"
#include "model/Sentence.h"
#include "model/Vocabulary.h"

#include <memory>
#include <string>

namespace QEL
{

// The run-time sentence built from a content sentence. `sourceFile` and `sourcePath` say where the
// content sentence stands ("convs.json", "[3].dialogue[2]") for the messages of its content errors;
// its phrases find their pictures in `vocabulary`, the conversation's.
// Throws a ContentError when the sentence's `next` is neither absent, an integer index nor an object.
class QELSentence : public IQELSentence
{
public:
    explicit QELSentence(const Sentence& s, std::string sourceFile = "", std::string sourcePath = "",
                         VocabularyPtr vocabulary = nullptr);

    const std::vector<PhrasePtr>& GetPhrases() const override { return _phrases; }
    const std::vector<PhrasePtr>& GetSentencePhrases() const override { return _sphrases; }
    PhrasePtr GetCurrentPhrase() const override;
    int32_t GetNext() const override { return static_cast<int32_t>(_next); }
    bool CanSwitchTurn() const override;
    bool SelectPhrase(const PhrasePtr& p) override;
    bool TakeBack() override;
    bool Finished() const override { return static_cast<size_t>(_index) == _phrases.size(); }
    int32_t GetCurrentIndex() const override { return _sindex; }
    std::string GetSentenceText() const override;
    PhrasePtr GetSelection() const override { return _selPhrase; }
    bool IsOpinion() const override { return _opinion; }

private:
    // The sentence's state before one accepted phrase.
    struct Step
    {
        int32_t index = 0;
        int32_t sindex = 0;
        int64_t next = -1;
        PhrasePtr selPhrase;
        PhrasePtr slotEntry; // the placeholder the phrase overwrote
    };

    std::string NextPath() const;
    int64_t LookUpNext(const IQELPhrase& item) const;

    std::vector<PhrasePtr> _phrases;
    std::vector<PhrasePtr> _sphrases;
    int32_t _index = 0;  // into _phrases
    int32_t _sindex = 0; // into _sphrases
    int64_t _next = -1;  // kept within 32 bits: a larger index is rejected at construction
    std::shared_ptr<const JsonValue> _nextObj;
    std::vector<std::string> _optionIds; // symbol ids of the choice phrases' options, as written
    bool _hasChoices = false;
    bool _hasMultipleChoices = false;
    bool selecting = false;
    int32_t _sphraseCount = 0;
    bool _opinion = false;
    PhrasePtr _selPhrase;
    std::vector<Step> _steps; // one for each accepted phrase, the latest last
    std::string _sourceFile;
    std::string _sourcePath;
};

} // namespace QEL

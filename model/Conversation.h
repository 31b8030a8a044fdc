#pragma once

#include "model/RecordStore.h"
#include "model/Sentence.h"
#include "model/SymbolMap.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QEL
{

// A conversation's sentences.
using SentenceVector = RecordList<Sentence>;

// A conversation, or a picker conversation, as the content files give it.
class Conversation
{
public:
    // The strings and lists read into the phrases, sentences and symbols; shared by the conversations
    // of one read (or of one part of a large file). Null for a record built in code. First, so that
    // it goes last: the lists below still use it while they go.
    std::shared_ptr<const RecordStore> store;

    std::optional<std::string> name;
    std::optional<std::string> ownerId;
    std::optional<std::string> imageUri;
    std::optional<std::vector<std::string>> categories;
    SymbolMap vocabulary;    // required in the file; may be empty
    SentenceVector dialogue; // required in the file; the first sentence is played first
    std::optional<std::string> level;

    // Where the reader found this conversation, for the messages of later content errors:
    // the file's name ("convs.json") and the element's path ("[3]"). Empty for a record built in code.
    std::string sourceFile;
    std::string sourcePath;

    Conversation() = default;
    Conversation(const Conversation&) = default; // the copy's lists on the heap
    Conversation(Conversation&&) noexcept = default;
    // Assigned whole, by an exchange: member by member, the store would go before the lists in it.
    Conversation& operator=(const Conversation& other);
    Conversation& operator=(Conversation&& other) noexcept;
    ~Conversation() = default;

    // Stores a new symbol under the key `symbolId`, replacing an entry with the same key.
    void AddToVocabulary(const std::string& symbolId, const std::string& symbolUri);
};

} // namespace QEL

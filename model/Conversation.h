#pragma once

#include "model/Sentence.h"
#include "model/SymbolMap.h"
#include "model/TextStore.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QEL
{

// A conversation, or a picker conversation, as the content files give it.
class Conversation
{
public:
    std::optional<std::string> name;
    std::optional<std::string> ownerId;
    std::optional<std::string> imageUri;
    std::optional<std::vector<std::string>> categories;
    SymbolMap vocabulary;           // required in the file; may be empty
    std::vector<Sentence> dialogue; // required in the file; the first sentence is played first
    std::optional<std::string> level;

    // Where the reader found this conversation, for the messages of later content errors:
    // the file's name ("convs.json") and the element's path ("[3]"). Empty for a record built in code.
    std::string sourceFile;
    std::string sourcePath;
    // The characters of the strings read into the phrases and symbols; shared by the conversations
    // of one read (or of one part of a large file). Null for a record built in code.
    std::shared_ptr<const TextStore> textStore;

    // Stores a new symbol under the key `symbolId`, replacing an entry with the same key.
    void AddToVocabulary(const std::string& symbolId, const std::string& symbolUri);
};

} // namespace QEL

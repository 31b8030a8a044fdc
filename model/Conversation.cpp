#include "model/Conversation.h"

namespace QEL
{

Conversation& Conversation::operator=(const Conversation& other)
{
    if (this != &other)
    {
        Conversation copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Every member, so that `other` goes with this one's old store and the lists in it together.
Conversation& Conversation::operator=(Conversation&& other) noexcept
{
    using std::swap;
    swap(store, other.store);
    swap(name, other.name);
    swap(ownerId, other.ownerId);
    swap(imageUri, other.imageUri);
    swap(categories, other.categories);
    swap(vocabulary, other.vocabulary);
    dialogue.swap(other.dialogue);
    swap(level, other.level);
    swap(sourceFile, other.sourceFile);
    swap(sourcePath, other.sourcePath);
    return *this;
}

void Conversation::AddToVocabulary(const std::string& symbolId, const std::string& symbolUri)
{
    Symbol symbol;
    symbol.symbolId = symbolId;
    symbol.symbolUri = symbolUri;
    vocabulary.Set(symbolId, std::move(symbol));
}

} // namespace QEL

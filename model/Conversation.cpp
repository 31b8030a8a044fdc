#include "model/Conversation.h"

namespace QEL
{

void Conversation::AddToVocabulary(const std::string& symbolId, const std::string& symbolUri)
{
    Symbol symbol;
    symbol.symbolId = symbolId;
    symbol.symbolUri = symbolUri;
    vocabulary.Set(symbolId, std::move(symbol));
}

} // namespace QEL

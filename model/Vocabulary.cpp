/*
 * Maps symbol ids to picture URLs, refusing duplicates when adding.
 */
#include "model/Vocabulary.h"

#include "model/ContentError.h"

namespace QEL
{

void Vocabulary::Add(const std::string& symbol, const std::string& uri)
{
    if (!_urls.emplace(symbol, uri).second)
        throw ContentError("", "", "symbol id \"" + symbol + "\" is already in the vocabulary");
}

std::string Vocabulary::UrlOf(const std::optional<std::string>& symbol) const
{
    if (!symbol)
        return "";
    // Found without operator[], which would insert missing symbols and cannot run on a const map.
    auto it = _urls.find(*symbol);
    return it == _urls.end() ? "" : it->second;
}

} // namespace QEL

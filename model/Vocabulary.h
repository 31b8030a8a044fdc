#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace QEL
{

// The pictures of the conversation being played: symbol id to picture URL. The conversation owns it
// and fills it afresh from its content (GetImages); its phrases share it to find their pictures.
class Vocabulary
{
public:
    // Throws a ContentError when `symbol` is already there; the earlier URL stays.
    void Add(const std::string& symbol, const std::string& uri);
    void Clear() { _urls.clear(); }
    // "" for an absent symbol or one the vocabulary lacks.
    std::string UrlOf(const std::optional<std::string>& symbol) const;

private:
    std::unordered_map<std::string, std::string> _urls;
};

using VocabularyPtr = std::shared_ptr<const Vocabulary>;

} // namespace QEL

/*
 * Answers questions about a board already read into memory: the order of its buttons, the image of
 * an id and the translation of a text. The methods change nothing and work by searching the
 * board's lists and maps on each call, so they hold no index that could go stale when the board is
 * edited.
 */
#include "tools/ObfBoard.h"

#include <unordered_map>
#include <unordered_set>

namespace QEL
{

namespace
{

std::string LanguageOf(const std::string& locale)
{
    return locale.substr(0, locale.find_first_of("-_"));
}

} // namespace

std::vector<size_t> ObfBoard::ReadingOrder() const
{
    std::vector<size_t> order;
    // A missing grid and an empty one differ: without a grid all buttons are listed, while a grid
    // with no rows places none and gives an empty order.
    if (!gridOrder)
    {
        for (size_t i = 0; i < buttons.size(); ++i)
            order.push_back(i);
        return order;
    }
    std::unordered_map<std::string, size_t> byId;
    // Runs from the back so that a lower index overwrites a higher one. The test comes before the
    // decrement, which keeps the unsigned index from wrapping at 0.
    for (size_t i = buttons.size(); i-- > 0;)
        byId[buttons[i].id] = i; // the first button of an id wins
    std::unordered_set<size_t> placed;
    for (const auto& row : *gridOrder)
        for (const auto& cell : row)
        {
            if (!cell)
                continue;
            auto it = byId.find(*cell);
            // A button placed twice is one word, met once.
            if (it != byId.end() && placed.insert(it->second).second)
                order.push_back(it->second);
        }
    return order;
}

// The pointer leads into `images` and holds only as long as that list is not changed; null when no
// image has the id.
const ObfBoard::Image* ObfBoard::FindImage(const std::string& imageId) const
{
    for (const Image& image : images)
        if (image.id == imageId)
            return &image;
    return nullptr;
}

// For "es-MX" the tables are tried in the order "es-MX", "es", then any other of the same
// language, such as "es-ES", in key order. A table that lacks the text is passed over, so a later
// one can still supply it.
std::string ObfBoard::Translate(const std::string& text, const std::string& forLocale) const
{
    auto lookUp = [&](const std::string& key) -> const std::string* {
        auto table = strings.find(key);
        if (table == strings.end())
            return nullptr;
        auto found = table->second.find(text);
        return found == table->second.end() ? nullptr : &found->second;
    };
    if (const std::string* exact = lookUp(forLocale))
        return *exact;
    const std::string language = LanguageOf(forLocale);
    if (const std::string* general = lookUp(language))
        return *general;
    for (const auto& [key, table] : strings)
        if (LanguageOf(key) == language)
            if (auto found = table.find(text); found != table.end())
                return found->second;
    return text;
}

} // namespace QEL

#pragma once

#include "model/Symbol.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace QEL
{

// A conversation's vocabulary: symbols by key, iterated in the order the keys first appeared.
// Setting a key that is already there replaces its symbol in place.
class SymbolMap
{
public:
    using Entry = std::pair<std::string, Symbol>;

    void Set(std::string key, Symbol symbol);
    // The symbol under `key`, new and empty, to be filled in place (as Set with an empty symbol).
    Symbol& Slot(std::string key);
    void Reserve(size_t count);
    const Symbol* Find(std::string_view key) const;

    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    std::vector<Entry>::const_iterator begin() const { return _entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return _entries.end(); }

private:
    long IndexOf(std::string_view key) const;

    std::vector<Entry> _entries;
    // Built only for large vocabularies, where a linear search per insert would add up.
    std::unordered_map<std::string, size_t> _index;
    static constexpr size_t IndexFrom = 32;
};

} // namespace QEL

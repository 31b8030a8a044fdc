#pragma once

#include "model/RecordList.h"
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
    using Entries = RecordList<Entry>;

    SymbolMap() = default;
    // Its entries in `store` (a vocabulary read from a file).
    explicit SymbolMap(RecordStore* store) : _entries(store) {}
    // The reader's mark, once it has filled the map from a file: when every key keeps its
    // characters within itself (as short ones do), the map goes with its store at once.
    void DropWhole();

    void Set(std::string key, Symbol symbol);
    // The symbol under `key`, new and empty, to be filled in place (as Set with an empty symbol).
    Symbol& Slot(std::string key);
    void Reserve(size_t count);
    const Symbol* Find(std::string_view key) const;

    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    Entries::const_iterator begin() const { return _entries.begin(); }
    Entries::const_iterator end() const { return _entries.end(); }
    bool DroppedWhole() const { return _entries.DroppedWhole(); }

private:
    long IndexOf(std::string_view key) const;

    Entries _entries;
    // Built only for large vocabularies, where a linear search per insert would add up.
    std::unordered_map<std::string, size_t> _index;
    static constexpr size_t IndexFrom = 32;
};

} // namespace QEL

#include "model/SymbolMap.h"

#include <utility>

namespace QEL
{

long SymbolMap::IndexOf(std::string_view key) const
{
    if (_entries.size() > IndexFrom)
    {
        auto it = _index.find(std::string(key));
        return it == _index.end() ? -1 : static_cast<long>(it->second);
    }
    // Keys of one vocabulary often share their first letters and lengths ("sym1", "sym2"): compare
    // from the end, where they differ.
    for (size_t i = 0; i < _entries.size(); ++i)
    {
        const std::string& k = _entries[i].first;
        if (k.size() != key.size())
            continue;
        size_t j = k.size();
        while (j > 0 && k[j - 1] == key[j - 1])
            --j;
        if (j == 0)
            return static_cast<long>(i);
    }
    return -1;
}

void SymbolMap::Reserve(size_t count)
{
    _entries.reserve(count);
}

void SymbolMap::Set(std::string key, Symbol symbol)
{
    Slot(std::move(key)) = std::move(symbol);
}

Symbol& SymbolMap::Slot(std::string key)
{
    if (long at = IndexOf(key); at >= 0)
    {
        Symbol& symbol = _entries[static_cast<size_t>(at)].second;
        symbol = Symbol();
        return symbol;
    }
    _entries.emplace_back(std::move(key), Symbol());
    if (_entries.size() > IndexFrom)
    {
        if (_index.empty())
        {
            for (size_t i = 0; i < _entries.size(); ++i)
                _index.emplace(_entries[i].first, i);
        }
        else
            _index.emplace(_entries.back().first, _entries.size() - 1);
    }
    return _entries.back().second;
}

void SymbolMap::DropWhole()
{
    // The index is on the heap, and so are the characters of a key longer than a string holds within
    // itself: a string of that capacity is one that never took any from the heap.
    if (!_index.empty())
        return;
    const size_t inside = std::string().capacity();
    for (const Entry& entry : std::as_const(_entries))
    {
        if (entry.first.capacity() != inside)
            return;
    }
    _entries.DropWhole();
}

const Symbol* SymbolMap::Find(std::string_view key) const
{
    long at = IndexOf(key);
    return at < 0 ? nullptr : &_entries[static_cast<size_t>(at)].second;
}

} // namespace QEL

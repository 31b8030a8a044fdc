#include "model/TextStore.h"

#include <cstring>

namespace QEL
{

std::string_view TextStore::Keep(std::string_view s)
{
    if (s.empty())
        return {};
    if (s.size() > _left)
    {
        // A string larger than a quarter block gets a block of its own, so that the current block's
        // rest is not wasted on it.
        if (s.size() > BlockBytes / 4)
        {
            std::unique_ptr<char[]> block(new char[s.size()]);
            std::memcpy(block.get(), s.data(), s.size());
            const std::string_view kept(block.get(), s.size());
            _blocks.push_back(std::move(block));
            _capacity += s.size();
            return kept;
        }
        std::unique_ptr<char[]> block(new char[BlockBytes]);
        _next = block.get();
        _blocks.push_back(std::move(block));
        _left = BlockBytes;
        _capacity += BlockBytes;
    }
    std::memcpy(_next, s.data(), s.size());
    std::string_view kept(_next, s.size());
    _next += s.size();
    _left -= s.size();
    return kept;
}

} // namespace QEL

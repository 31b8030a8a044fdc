/*
 * Manages who owns a record string's characters as it is built, copied, moved and compared. Own
 * makes a fresh allocation, SetStored only points at characters kept elsewhere, and TakeOwned
 * passes an allocation on. Set packs size and state into one word without freeing anything, so
 * callers release the old characters first.
 */
#include "model/RecordString.h"

#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define QEL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEL_LEAK_CHECKED 1
#endif
#endif

#ifdef QEL_LEAK_CHECKED
// The sanitizer's leak check looks for pointers at 8-byte offsets only, and a record string is packed
// to 4: a phrase's second string holds its pointer at offset 12. Without this every string a live
// record owns would be reported as lost.
extern "C" const char* __lsan_default_options()
{
    return "use_unaligned=1";
}
#endif

namespace QEL
{

RecordString::RecordString(const std::optional<std::string>& s)
{
    if (s)
        Own(*s);
}

RecordString::RecordString(const RecordString& other)
{
    if (other.has_value())
        Own(*other);
}

RecordString::RecordString(RecordString&& other)
{
    if (other.GetState() == State::Owned)
        TakeOwned(other);
    else if (other.has_value())
        Own(*other);
}

RecordString& RecordString::operator=(const RecordString& other)
{
    if (this != &other)
    {
        // The copy is made before anything is released, so a failed allocation leaves this string
        // as it was.
        RecordString copy(other);
        *this = std::move(copy);
    }
    return *this;
}

RecordString& RecordString::operator=(RecordString&& other)
{
    if (this == &other)
        return *this;
    if (!other.has_value())
    {
        reset();
        return *this;
    }
    if (other.GetState() != State::Owned)
    {
        // A stored string is copied, as a move out of a record must not keep pointing into its store.
        RecordString copy(other);
        // The copy is in the owned state, even when empty, so this second assignment goes straight
        // to TakeOwned.
        return *this = std::move(copy);
    }
    Release();
    TakeOwned(other);
    return *this;
}

void RecordString::Set(const char* data, size_t size, State state)
{
    if (size > MaxSize)
        throw std::length_error("a record's string of " + std::to_string(size) + " bytes is too long");
    _data = data;
    // An owned string of 5 bytes gives 5 | 2 << 30, which is 0x80000005.
    _sizeState = static_cast<uint32_t>(size) | (static_cast<uint32_t>(state) << StateShift);
}

void RecordString::TakeOwned(RecordString& other)
{
    _data = other._data;
    _sizeState = other._sizeState;
    // Size and state 0 mean absent, so the other's destructor does not free the characters now
    // held here.
    other._data = "";
    other._sizeState = 0;
}

void RecordString::SetStored(std::string_view kept)
{
    // Checked before Release: were Set the first to throw, _data would be left pointing at freed
    // characters.
    if (kept.size() > MaxSize)
        throw std::length_error("a record's string of " + std::to_string(kept.size()) + " bytes is too long");
    Release();
    // An empty view may carry a null pointer, as the one RecordStore::Keep returns does; "" keeps
    // _data non-null.
    Set(kept.empty() ? "" : kept.data(), kept.size(), State::Stored);
}

void RecordString::reset()
{
    Release();
    Set("", 0, State::Absent);
}

std::string RecordString::value_or(std::string_view absent) const
{
    return std::string(has_value() ? View() : absent);
}

RecordString::operator std::optional<std::string>() const
{
    if (!has_value())
        return std::nullopt;
    return std::string(View());
}

bool operator==(const RecordString& a, const RecordString& b)
{
    // Presence is compared too, as an absent string and an empty one both view as "".
    return a.has_value() == b.has_value() && a.View() == b.View();
}

bool operator==(const RecordString& a, const std::optional<std::string>& b)
{
    return a.has_value() == b.has_value() && (!b || a.View() == std::string_view(*b));
}

std::ostream& operator<<(std::ostream& out, const RecordString& s)
{
    if (!s.has_value())
        return out << "(absent)";
    return out << '"' << s.View() << '"';
}

void RecordString::Own(std::string_view s)
{
    if (s.size() > MaxSize)
        throw std::length_error("a record's string of " + std::to_string(s.size()) + " bytes is too long");
    char* data = new char[s.size() + 1];
    std::memcpy(data, s.data(), s.size());
    data[s.size()] = '\0';
    // Released only after the copy, so `s` may view this string's own characters. In a constructor
    // the state is still absent and this does nothing.
    Release();
    Set(data, s.size(), State::Owned);
}

} // namespace QEL

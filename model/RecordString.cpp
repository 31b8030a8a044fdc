#include "model/RecordString.h"

#include <cstring>
#include <ostream>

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
    if (other._state == State::Owned)
        TakeOwned(other);
    else if (other.has_value())
        Own(*other);
}

RecordString& RecordString::operator=(const RecordString& other)
{
    if (this != &other)
    {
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
    if (other._state != State::Owned)
    {
        // A stored string is copied, as a move out of a record must not keep pointing into its store.
        RecordString copy(other);
        return *this = std::move(copy);
    }
    Release();
    TakeOwned(other);
    return *this;
}

void RecordString::TakeOwned(RecordString& other)
{
    _data = other._data;
    _size = other._size;
    _state = State::Owned;
    other._data = "";
    other._size = 0;
    other._state = State::Absent;
}

void RecordString::SetStored(std::string_view kept)
{
    Release();
    _data = kept.empty() ? "" : kept.data();
    _size = static_cast<uint32_t>(kept.size());
    _state = State::Stored;
}

void RecordString::reset()
{
    Release();
    _data = "";
    _size = 0;
    _state = State::Absent;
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
    Release();
    char* data = new char[s.size() + 1];
    std::memcpy(data, s.data(), s.size());
    data[s.size()] = '\0';
    _data = data;
    _size = static_cast<uint32_t>(s.size());
    _state = State::Owned;
}

void RecordString::Release()
{
    if (_state == State::Owned)
        delete[] _data;
}

} // namespace QEL

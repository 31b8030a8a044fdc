#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace QEL
{

// A string member of a content record that may be absent, in 12 bytes: the reader leaves its
// characters in the text store that the record's conversation holds (no allocation of its own, and
// nothing to free one by one); a string set in code owns its characters. A copy or a move of a stored
// string owns its characters too, so that nothing taken out of a record depends on the store; only
// the record's own lists, moved whole, still point into it.
// Packed to 4-byte alignment, with the state in the size's top bits: a phrase holds three of these,
// and phrases are most of the records (16 bytes each made a phrase 72 bytes instead of 56).
class [[gnu::packed, gnu::aligned(4)]] RecordString
{
public:
    RecordString() = default;
    RecordString(std::nullopt_t) {}
    RecordString(const char* s)
    {
        Own(s);
    }
    RecordString(std::string_view s)
    {
        Own(s);
    }
    RecordString(const std::string& s)
    {
        Own(s);
    }
    RecordString(const std::optional<std::string>& s);
    RecordString(const RecordString& other);
    RecordString(RecordString && other);
    RecordString& operator=(const RecordString& other);
    RecordString& operator=(RecordString&& other);
    ~RecordString()
    {
        Release();
    }

    // The longest string a record holds: the size shares its word with the state.
    static constexpr size_t MaxSize = (size_t{1} << 30) - 1;

    // Points at characters that outlive the string, without a copy: the reader's, in its text store.
    void SetStored(std::string_view kept);

    bool has_value() const
    {
        return GetState() != State::Absent;
    }
    explicit operator bool() const
    {
        return has_value();
    }
    void reset();

    // The characters as a view that also turns into a std::string where one is wanted (a set's key,
    // a message), so that code written for an optional string reads these the same.
    struct Chars : std::string_view
    {
        operator std::string() const { return std::string(static_cast<std::string_view>(*this)); }

        friend std::string operator+(const std::string& a, const Chars& b) { return a + std::string(b); }
        friend std::string operator+(std::string&& a, const Chars& b) { return std::move(a.append(b)); }
        friend std::string operator+(const Chars& a, const std::string& b) { return std::string(a) + b; }
        friend std::string operator+(const char* a, const Chars& b) { return a + std::string(b); }
        friend std::string operator+(const Chars& a, const char* b) { return std::string(a) + b; }
    };
    struct Arrow
    {
        Chars chars;
        const Chars* operator->() const { return &chars; }
    };

    // Only for a present string; valid while the string (and its record) lives.
    Chars operator*() const
    {
        return Chars{{_data, Size()}};
    }
    Arrow operator->() const
    {
        return Arrow{**this};
    }
    std::string value_or(std::string_view absent) const;
    // "" when absent.
    std::string_view View() const
    {
        return {_data, Size()};
    }

    // As the optional string the run-time model keeps.
    operator std::optional<std::string>() const;

    friend bool operator==(const RecordString& a, const RecordString& b);
    friend bool operator==(const RecordString& a, std::nullopt_t)
    {
        return !a.has_value();
    }
    friend bool operator==(const RecordString& a, const char* b)
    {
        return a.has_value() && a.View() == b;
    }
    friend bool operator==(const RecordString& a, std::string_view b)
    {
        return a.has_value() && a.View() == b;
    }
    friend bool operator==(const RecordString& a, const std::string& b)
    {
        return a.has_value() && a.View() == std::string_view(b);
    }
    friend bool operator==(const RecordString& a, const std::optional<std::string>& b);

    // For test messages: the string quoted, or "(absent)".
    friend std::ostream& operator<<(std::ostream& out, const RecordString& s);

private:
    enum class State : uint32_t
    {
        Absent,
        Stored, // _data points into a text store
        Owned   // _data was allocated by this string
    };
    static constexpr int StateShift = 30;

    State GetState() const
    {
        return static_cast<State>(_sizeState >> StateShift);
    }
    uint32_t Size() const
    {
        return _sizeState & MaxSize;
    }
    void Set(const char* data, size_t size, State state);
    void Own(std::string_view s);
    void Release()
    {
        if (GetState() == State::Owned)
            delete[] _data;
    }
    // Takes the characters another owns, leaving it absent.
    void TakeOwned(RecordString & other);

    const char* _data = "";
    uint32_t _sizeState = 0; // the size, and the state in the top two bits
};

} // namespace QEL

#pragma once

#include "model/JsonValue.h"
#include "model/RecordList.h"
#include "model/RecordString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace QEL
{

// A sentence's `next` as the file gives it: absent, a 64-bit integer, a JSON object, or a value of
// another kind, kept as a marker so that the run-time sentence can reject it when it is built.
class NextValue
{
public:
    struct Invalid
    {
        // What the file holds instead, e.g. "a string"; shared, so that a sentence keeps one pointer.
        std::shared_ptr<const std::string> found;
    };
    // An object whose members are all integers, as next objects are written, kept in the record
    // store of the read (nothing of it on the heap, so that the sentence goes with the store).
    using IndexMembers = RecordList<std::pair<RecordString, int64_t>>;

    NextValue() = default;
    static NextValue Integer(int64_t index);
    static NextValue Object(std::shared_ptr<const JsonValue> object);
    // `members` must be in a store and live as long as it; see IndexMembers.
    static NextValue Indices(const IndexMembers* members);
    static NextValue Other(std::string found);

    // A copy is on the heap, apart from any store.
    NextValue(const NextValue& other);
    NextValue(NextValue&&) noexcept = default;
    NextValue& operator=(const NextValue& other);
    NextValue& operator=(NextValue&&) noexcept = default;

    bool IsAbsent() const { return std::holds_alternative<std::monostate>(_value); }
    bool IsInteger() const { return std::holds_alternative<int64_t>(_value); }
    bool IsObject() const
    {
        return std::holds_alternative<std::shared_ptr<const JsonValue>>(_value) ||
               std::holds_alternative<const IndexMembers*>(_value);
    }
    bool IsInvalid() const { return std::holds_alternative<Invalid>(_value); }
    // Nothing of it is on the heap: absent, an integer, or an object in a store.
    bool InStoreOnly() const
    {
        return !std::holds_alternative<std::shared_ptr<const JsonValue>>(_value) && !IsInvalid();
    }

    int64_t AsInteger() const { return std::get<int64_t>(_value); }
    // The object, of its own (made from the store's members when it is kept there).
    std::shared_ptr<const JsonValue> AsObject() const;
    const std::string& Found() const { return *std::get<Invalid>(_value).found; }

private:
    std::variant<std::monostate, int64_t, std::shared_ptr<const JsonValue>, Invalid, const IndexMembers*>
        _value;
};

} // namespace QEL

#pragma once

#include "model/JsonValue.h"

#include <cstdint>
#include <memory>
#include <string>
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

    NextValue() = default;
    static NextValue Integer(int64_t index);
    static NextValue Object(std::shared_ptr<const JsonValue> object);
    static NextValue Other(std::string found);

    bool IsAbsent() const { return std::holds_alternative<std::monostate>(_value); }
    bool IsInteger() const { return std::holds_alternative<int64_t>(_value); }
    bool IsObject() const { return std::holds_alternative<std::shared_ptr<const JsonValue>>(_value); }
    bool IsInvalid() const { return std::holds_alternative<Invalid>(_value); }

    int64_t AsInteger() const { return std::get<int64_t>(_value); }
    const std::shared_ptr<const JsonValue>& AsObject() const
    {
        return std::get<std::shared_ptr<const JsonValue>>(_value);
    }
    const std::string& Found() const { return *std::get<Invalid>(_value).found; }

private:
    std::variant<std::monostate, int64_t, std::shared_ptr<const JsonValue>, Invalid> _value;
};

} // namespace QEL

/*
 * Builds JSON values and looks up their parts. Each factory sets the type tag together with the
 * one scalar it stands for, and the accessors check that tag before they read the union.
 * Containers start empty and are filled by Append or AddMember.
 */
#include "model/JsonValue.h"

#include <limits>

namespace QEL
{

JsonValue JsonValue::Bool(bool b)
{
    JsonValue v;
    v._type = Type::Bool;
    v._scalar.b = b;
    return v;
}

JsonValue JsonValue::Int64(int64_t i)
{
    JsonValue v;
    v._type = Type::Int64;
    v._scalar.i = i;
    return v;
}

JsonValue JsonValue::UInt64(uint64_t u)
{
    JsonValue v;
    v._type = Type::UInt64;
    v._scalar.u = u;
    return v;
}

JsonValue JsonValue::Double(double d)
{
    JsonValue v;
    v._type = Type::Double;
    v._scalar.d = d;
    return v;
}

JsonValue JsonValue::String(std::string s)
{
    JsonValue v;
    v._type = Type::String;
    v._string = std::move(s);
    return v;
}

JsonValue JsonValue::Array()
{
    JsonValue v;
    v._type = Type::Array;
    return v;
}

JsonValue JsonValue::Object()
{
    JsonValue v;
    v._type = Type::Object;
    return v;
}

// Only the tag is set, so the numeric accessors give 0 and ToInt32 gives nothing.
JsonValue JsonValue::TooLarge()
{
    JsonValue v;
    v._type = Type::TooLarge;
    return v;
}

// Both lists grow together, because an index into one is used for the other.
void JsonValue::AddMember(std::string name, JsonValue v)
{
    _names.push_back(std::move(name));
    _items.push_back(std::move(v));
}

const JsonValue* JsonValue::Find(std::string_view name) const
{
    // Searching from the back makes the last of repeated names win: {"a":1,"a":2} gives 2. The
    // pointer is into `_items`, so adding a member may invalidate it.
    for (size_t i = _names.size(); i-- > 0;)
    {
        if (_names[i] == name)
            return &_items[i];
    }
    return nullptr;
}

std::optional<int32_t> JsonValue::ToInt32() const
{
    // UInt64 values are above the range anyway, and a Double is refused even when whole, such as
    // 3.0.
    if (_type == Type::Int64 && _scalar.i >= std::numeric_limits<int32_t>::min() &&
        _scalar.i <= std::numeric_limits<int32_t>::max())
        return static_cast<int32_t>(_scalar.i);
    return std::nullopt;
}

std::string_view JsonValue::KindName(Type type)
{
    switch (type)
    {
    case Type::Null:
        return "null";
    case Type::Bool:
        return "a boolean";
    case Type::Int64:
    case Type::UInt64:
        return "an integer";
    case Type::Double:
        return "a number with a fraction or exponent";
    case Type::String:
        return "a string";
    case Type::Array:
        return "an array";
    case Type::Object:
        return "an object";
    case Type::TooLarge:
        return "a number too large for 64 bits";
    }
    // Reached only by a value outside the enumeration.
    return "a value";
}

} // namespace QEL

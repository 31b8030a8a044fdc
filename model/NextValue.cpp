/*
 * Makes `next` values through named factories and gives copies their storage. A move keeps what
 * the source held, a pointer to store members included, while a copy goes through AsObject, which
 * rebuilds those members as a JsonValue on the heap.
 */
#include "model/NextValue.h"

namespace QEL
{

NextValue NextValue::Integer(int64_t index)
{
    NextValue v;
    v._value = index;
    return v;
}

NextValue NextValue::Object(std::shared_ptr<const JsonValue> object)
{
    NextValue v;
    v._value = std::move(object);
    return v;
}

NextValue NextValue::Indices(const IndexMembers* members)
{
    NextValue v;
    v._value = members;
    return v;
}

NextValue NextValue::Other(std::string found)
{
    NextValue v;
    v._value = Invalid{std::make_shared<const std::string>(std::move(found))};
    return v;
}

NextValue::NextValue(const NextValue& other)
    : _value(std::holds_alternative<const IndexMembers*>(other._value) ? decltype(_value)(other.AsObject())
                                                                       : other._value)
{
}

NextValue& NextValue::operator=(const NextValue& other)
{
    // The temporary comes from the copy constructor and is then taken by the defaulted move
    // assignment, so this does not call itself.
    if (this != &other)
        *this = NextValue(other);
    return *this;
}

std::shared_ptr<const JsonValue> NextValue::AsObject() const
{
    if (const auto* members = std::get_if<const IndexMembers*>(&_value))
    {
        JsonValue object = JsonValue::Object();
        for (const auto& [name, index] : **members)
            object.AddMember(std::string(name.View()), JsonValue::Int64(index));
        return std::make_shared<const JsonValue>(std::move(object));
    }
    // Throws std::bad_variant_access when the value is no object, so callers ask IsObject first.
    return std::get<std::shared_ptr<const JsonValue>>(_value);
}

} // namespace QEL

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

NextValue NextValue::Other(std::string found)
{
    NextValue v;
    v._value = Invalid{std::make_shared<const std::string>(std::move(found))};
    return v;
}

} // namespace QEL

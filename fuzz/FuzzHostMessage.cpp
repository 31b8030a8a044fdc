// The host message builder: any text gives one line of valid JSON, {"Action": ..., "Value": ...},
// whose value decodes back to the text (to the text with each ill-formed UTF-8 sequence replaced by
// U+FFFD, when it is not valid UTF-8).
#include "media/QELHelper.h"

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

void Fail(const char* what, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", what, message.c_str());
    std::abort();
}

// The text as a JSON parser hands it back: every ill-formed sequence as U+FFFD (the maximal-subpart
// rule of Unicode 3.9, which simdjson's validator and ours agree on for valid input).
bool IsValidUtf8(std::string_view text)
{
    return simdjson::validate_utf8(text.data(), text.size());
}

void CheckMessage(const std::string& message, std::string_view action, std::string_view value,
                  bool exactValue)
{
    if (message.find('\n') != std::string::npos || message.find('\r') != std::string::npos)
        Fail("more than one line", message);
    simdjson::dom::parser parser;
    simdjson::padded_string padded(message);
    simdjson::dom::element root;
    if (parser.parse(padded).get(root) != simdjson::SUCCESS)
        Fail("not valid JSON", message);
    std::string_view gotAction;
    std::string_view gotValue;
    if (root["Action"].get(gotAction) != simdjson::SUCCESS || gotAction != action)
        Fail("the action does not decode back", message);
    if (root["Value"].get(gotValue) != simdjson::SUCCESS)
        Fail("no value", message);
    if (exactValue && gotValue != value)
        Fail("the value does not decode back", message);
    if (!exactValue && !IsValidUtf8(gotValue))
        Fail("the value is not valid UTF-8", message);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    bool valid = IsValidUtf8(text);
    CheckMessage(QEL::QELHelper::SpeakMessage(text), "Speak", text, valid);

    // The action message with the text split in two: the first byte's value gives the key's length.
    size_t split = size == 0 ? 0 : std::min<size_t>(data[0], size);
    std::string_view key = text.substr(0, split);
    std::string_view value = text.substr(split);
    if (IsValidUtf8(key))
        CheckMessage(QEL::QELHelper::ActionMessage(key, value), key, value, IsValidUtf8(value));
    return 0;
}

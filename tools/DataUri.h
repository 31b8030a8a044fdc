#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace QEL
{

// A "data:" URI (RFC 2397) taken apart: its media type and its bytes, base64 or percent-encoded.
class DataUri
{
public:
    std::string mediaType; // lower case, without parameters; "" when the URI gives none
    std::string bytes;

    // Nothing when the text is no data URI or its data does not decode.
    static std::optional<DataUri> Decode(std::string_view uri);
};

} // namespace QEL

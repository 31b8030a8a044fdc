#pragma once

#include <string>
#include <string_view>

namespace Platform
{

// The espeak-ng voice for a text: the one of its script (Arabic, Hebrew, Hindi, Chinese, Japanese,
// ...), found from its first letters; "en" for Latin text and for scripts without a voice. Used by the
// desktop host when the voice setting is "auto".
class SpeechVoice
{
public:
    static std::string For(std::string_view utf8);
};

} // namespace Platform

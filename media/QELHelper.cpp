#include "media/QELHelper.h"

#include "media/HostSettings.h"
#include "media/QELAudioManager.h"
#include "platform/base/Log.h"
#include "platform/base/Unicode.h"
#include "platform/core/Engine.h"
#include "platform/host/HostBridge.h"
#include "platform/net/DataFolder.h"

#include <stdexcept>

namespace QEL
{

namespace
{

// The length of the well-formed UTF-8 sequence at the start of `text` (Unicode table 3-7), or, as a
// negative number, the length of its maximal ill-formed prefix, which stands for one U+FFFD.
int Utf8SequenceAt(std::string_view text)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    else
        return -1;
    for (int i = 1; i < length; ++i)
    {
        if (static_cast<size_t>(i) >= text.size() || byte(static_cast<size_t>(i)) < low ||
            byte(static_cast<size_t>(i)) > high)
            return -i;
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

} // namespace

std::string QELHelper::JsonEscape(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t at = 0; at < text.size(); ++at)
    {
        char c = text[at];
        if (static_cast<unsigned char>(c) >= 0x80)
        {
            // The host parses the message as JSON, which must be UTF-8: an ill-formed sequence (a
            // text cut inside a character) goes as U+FFFD, as a UTF-8 decoder would read it.
            int length = Utf8SequenceAt(text.substr(at));
            if (length > 0)
                out += text.substr(at, static_cast<size_t>(length));
            else
                out += "\xEF\xBF\xBD";
            at += static_cast<size_t>(length > 0 ? length : -length) - 1;
            continue;
        }
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                out += "\\u00";
                out += hex[(c >> 4) & 0x0F];
                out += hex[c & 0x0F];
            }
            else
                out += c;
        }
    }
    return out;
}

std::string QELHelper::SpeakMessage(std::string_view text)
{
    return R"({"Action": "Speak", "Value": ")" + JsonEscape(text) + "\"}";
}

std::string QELHelper::ActionMessage(std::string_view key, std::string_view value)
{
    return R"({"Action": ")" + JsonEscape(key) + R"(", "Value": ")" + JsonEscape(value) + "\"}";
}

void QELHelper::SendMessageToRN(const std::string& message)
{
    if (!Platform::HostBridge::IsAndroid() && !Platform::HostBridge::HasReceiver())
        return;
    Platform::HostBridge::CallStatic(SceneSettings::HostReceiverClass, SceneSettings::HostReceiverMethod,
                                     message);
}

void QELHelper::CheckHost()
{
    if (!Platform::HostBridge::IsAndroid() && !Platform::HostBridge::HasReceiver())
        return;
    try
    {
        Platform::HostBridge::Check(SceneSettings::HostReceiverClass, SceneSettings::HostReceiverMethod);
    }
    catch (const std::runtime_error& e)
    {
        Platform::Log::Debug(std::string("Host bridge: ") + e.what());
        throw;
    }
    // Keys from the host are a choice of the host app: without its native method the game plays on.
    try
    {
        Platform::HostBridge::BindKeys(SceneSettings::HostReceiverClass, SceneSettings::HostKeyMethod);
    }
    catch (const std::runtime_error& e)
    {
        Platform::Log::Debug(std::string("Host bridge: no keys from the host: ") + e.what());
    }
}

void QELHelper::SendMessage(const std::string& key, const std::string& value)
{
    SendMessageToRN(ActionMessage(key, value));
}

void QELHelper::Speak(const std::string& text)
{
    // A game without its audio manager (a test, a tool) still speaks; there is just no music to lower.
    if (QELAudioManager* audio = _engine.FindService<QELAudioManager>())
        audio->MusicFade(static_cast<float>(Platform::Unicode::Utf16Length(text)) * 0.2f);
    SendMessageToRN(SpeakMessage(text));
}

std::string QELHelper::GetDataDir() const
{
    return _engine.GetService<Platform::DataFolder>().Path();
}

} // namespace QEL

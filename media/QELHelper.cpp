#include "media/QELHelper.h"

#include "media/HostSettings.h"
#include "media/QELAudioManager.h"
#include "platform/base/Log.h"
#include "platform/base/Unicode.h"
#include "platform/base/Utf8.h"
#include "platform/core/Engine.h"
#include "platform/host/HostBridge.h"
#include "platform/net/DataFolder.h"

#include <stdexcept>

namespace QEL
{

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
            const Platform::Utf8::Decoded read = Platform::Utf8::DecodeAt(text.substr(at));
            if (read.valid)
                out += text.substr(at, read.length);
            else
                out += "\xEF\xBF\xBD";
            at += read.length - 1;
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

/*
 * Turns the game's requests into JSON text and passes it to the host's static method. Speak and
 * SendMessage both end in SendMessageToRN, which drops the message off Android when no receiver is
 * set. CheckHost makes the same test first, so start-up does not fail where sending would do
 * nothing.
 */
#include "media/QELHelper.h"

#include "media/HostSettings.h"
#include "media/QELAudioManager.h"
#include "platform/base/JsonText.h"
#include "platform/base/Log.h"
#include "platform/base/Unicode.h"
#include "platform/core/Engine.h"
#include "platform/host/HostBridge.h"
#include "platform/net/DataFolder.h"

#include <stdexcept>

namespace QEL
{

std::string QELHelper::JsonEscape(std::string_view text)
{
    return Platform::JsonText::Escape(text);
}

std::string QELHelper::SpeakMessage(std::string_view text)
{
    // Only the value needs escaping, as the rest is fixed: the text a"b gives {"Action": "Speak",
    // "Value": "a\"b"}.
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
        // A missing receiver is fatal: the error is logged and rethrown, and the keys below are
        // then not bound.
        Platform::HostBridge::Check(SceneSettings::HostReceiverClass, SceneSettings::HostReceiverMethod);
    }
    catch (const std::runtime_error& e)
    {
        Platform::Log::Warning(std::string("Host bridge: ") + e.what());
        throw;
    }
    // Keys from the host are a choice of the host app: without its native method the game plays on.
    try
    {
        Platform::HostBridge::BindKeys(SceneSettings::HostReceiverClass, SceneSettings::HostKeyMethod);
    }
    catch (const std::runtime_error& e)
    {
        Platform::Log::Warning(std::string("Host bridge: no keys from the host: ") + e.what());
    }
}

void QELHelper::SendMessage(const std::string& key, const std::string& value)
{
    SendMessageToRN(ActionMessage(key, value));
}

// The fade is started before the message goes out; should sending throw, the music still comes
// back by its own timer.
void QELHelper::Speak(const std::string& text)
{
    // A game without its audio manager (a test, a tool) still speaks; there is just no music to lower.
    if (QELAudioManager* audio = _engine.FindService<QELAudioManager>())
        audio->MusicFade(SpeechSeconds(text));
    SendMessageToRN(SpeakMessage(text));
}

float QELHelper::SpeechSeconds(std::string_view text)
{
    // Ten plain letters give 2 seconds; a character outside the basic plane, such as an emoji,
    // counts as two units and adds 0.4.
    return static_cast<float>(Platform::Unicode::Utf16Length(text)) * 0.2f;
}

std::string QELHelper::GetDataDir() const
{
    return _engine.GetService<Platform::DataFolder>().Path();
}

} // namespace QEL

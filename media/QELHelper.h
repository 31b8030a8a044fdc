#pragma once

#include "media/IQELHostBridge.h"
#include "platform/base/EngineService.h"

#include <string>
#include <string_view>

namespace Platform
{
class Engine;
}

namespace QEL
{

// The one way from the game to the host app: each request becomes one line of JSON handed to the
// host's receiving class. Nothing comes back. Off Android the messages go to a Java host or the
// desktop host when one is set, and nowhere otherwise. One per engine
// (GetEngine().GetService<QELHelper>()); a test installs a double of its own. Game thread only.
class QELHelper : public IQELHostBridge, public Platform::EngineService
{
public:
    explicit QELHelper(Platform::Engine& engine) : _engine(engine) {}

    // Throws std::runtime_error when the host's class or method is missing or its call fails.
    void SendMessageToRN(const std::string& message) override;
    // The start-up check, for the game manager once the content is read and before the start message:
    // finds the host's class and method without calling them, so that a missing one ends start-up
    // there. Throws std::runtime_error with the text for the screen, after writing it to the log.
    // Does nothing where messages are dropped (off Android without a host).
    void CheckHost() override;
    void SendMessage(const std::string& key, const std::string& value) override;
    // Turns the engine's music down for 0.2 s per UTF-16 code unit of `text`, then asks the host to
    // speak it.
    void Speak(const std::string& text);
    // The app's persistent data folder: the engine's, as the shell set it ("." until then).
    std::string GetDataDir() const;

    static constexpr const char* StartMessage = R"({"Action": "Start"})";
    static constexpr const char* HomeMessage = R"({"Action": "Home"})";
    static std::string SpeakMessage(std::string_view text);
    static std::string ActionMessage(std::string_view key, std::string_view value);
    // The contents of a JSON string (RFC 8259): quotation mark, reverse solidus and control
    // characters escaped, each ill-formed UTF-8 sequence replaced by U+FFFD, everything else
    // unchanged.
    static std::string JsonEscape(std::string_view text);

    QELHelper(const QELHelper&) = delete;
    QELHelper& operator=(const QELHelper&) = delete;

private:
    Platform::Engine& _engine;
};

} // namespace QEL

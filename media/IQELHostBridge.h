#pragma once

#include <string>

namespace QEL
{

// What the game manager relies on of the bridge to the host app: one-way messages, nothing comes
// back; off the host's platform they go nowhere.
class IQELHostBridge
{
public:
    virtual ~IQELHostBridge() = default;

    // Finds the host's receiving class without calling it; throws std::runtime_error, with the text
    // for the screen, when it is missing. Called once, after the content is read.
    virtual void CheckHost() = 0;
    virtual void SendMessageToRN(const std::string& message) = 0;
    // Sends the action message made of `key` and `value` ("LogContent", ...).
    virtual void SendMessage(const std::string& key, const std::string& value) = 0;
};

} // namespace QEL

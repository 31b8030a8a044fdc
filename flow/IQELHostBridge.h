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

    virtual void SendMessageToRN(const std::string& message) = 0;
    // Sends the action message made of `key` and `value` ("LogContent", ...).
    virtual void SendMessage(const std::string& key, const std::string& value) = 0;
};

} // namespace QEL

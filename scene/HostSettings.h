#pragma once

namespace QEL::SceneSettings
{

// The host app's class that receives the game's messages through its static method
// sendMessageToMobileApp(String). Set per installation, like every value of the game scene.
inline constexpr const char* HostReceiverClass = "org.qel.host.QELViewManager";
inline constexpr const char* HostReceiverMethod = "sendMessageToMobileApp";

} // namespace QEL::SceneSettings

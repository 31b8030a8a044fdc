#pragma once

namespace QEL::SceneSettings
{

// The host app's class that receives the game's messages through its static method
// sendMessageToMobileApp(String). Set per installation, like every value of the game scene.
inline constexpr const char* HostReceiverClass = "org.qel.host.QELViewManager";
inline constexpr const char* HostReceiverMethod = "sendMessageToMobileApp";
// The same class's `static native void pressKey(String)`, if it declares one, sends key and switch
// presses to the game ("Tab", "Enter", "Switch", ...).
inline constexpr const char* HostKeyMethod = "pressKey";

} // namespace QEL::SceneSettings

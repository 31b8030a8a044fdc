#pragma once

#include "platform/base/EngineService.h"

#include <string>

namespace Platform
{

class Engine;

// The app's persistent data folder of one engine, under which the content and images folders lie
// ("." until set), and the player's profile folder, which holds their settings.json and logs/ (the
// data folder itself until set, so that one child's device keeps the layout it always had). The
// shell sets both at start-up (on Android the app's files folder; on the desktop the --data and
// --profile options; in the page ?child=). Reached as engine.GetService<DataFolder>().
class DataFolder : public EngineService
{
public:
    explicit DataFolder(Engine&) {}

    const std::string& Path() const { return _path; }
    void SetPath(std::string path) { _path = std::move(path); }
    const std::string& ProfilePath() const { return _profile.empty() ? _path : _profile; }
    // Empty: the data folder's.
    void SetProfilePath(std::string path) { _profile = std::move(path); }

private:
    std::string _path = ".";
    std::string _profile;
};

} // namespace Platform

#pragma once

#include <string>

namespace Platform
{

// The app's persistent data folder, under which the content and images folders lie. The shell sets
// it at start-up (on Android the app's files folder; on the desktop the --data option).
class DataFolder
{
public:
    static const std::string& Path() { return _path; }
    static void SetPath(std::string path) { _path = std::move(path); }

private:
    static inline std::string _path = ".";
};

} // namespace Platform

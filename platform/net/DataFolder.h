#pragma once

#include "platform/base/EngineService.h"

#include <string>

namespace Platform
{

class Engine;

// The app's persistent data folder of one engine, under which the content and images folders lie
// ("." until set). The shell sets it at start-up (on Android the app's files folder; on the
// desktop the --data option). Reached as engine.GetService<DataFolder>().
class DataFolder : public EngineService
{
public:
    explicit DataFolder(Engine&) {}

    const std::string& Path() const { return _path; }
    void SetPath(std::string path) { _path = std::move(path); }

private:
    std::string _path = ".";
};

} // namespace Platform

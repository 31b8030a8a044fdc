#pragma once

#include "model/ContentError.h"
#include "model/PlaySettings.h"
#include "platform/base/EngineService.h"

#include <string>
#include <vector>

namespace Platform
{
class Engine;
}

namespace QEL
{

// The play settings of one engine, for the board, the cards and the game flow alike
// (GetEngine().GetService<QELSettings>()). The defaults until the game manager loads the data
// folder's settings.json, which it does at start-up and at every refresh; loading also hands the
// touch filters to the engine's pointer input.
class QELSettings : public Platform::EngineService
{
public:
    explicit QELSettings(Platform::Engine& engine) : _engine(engine) {}

    const PlaySettings& Get() const { return _values; }
    void Set(PlaySettings values);
    // Reads `profileFolder`/settings.json; the problems it met, each naming the default used.
    std::vector<ContentError> Load(const std::string& profileFolder);

private:
    Platform::Engine& _engine;
    PlaySettings _values;
};

} // namespace QEL

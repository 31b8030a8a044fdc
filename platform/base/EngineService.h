#pragma once

namespace Platform
{

struct EngineCounts;

// The base of the per-engine services kept beside the scene: the screen, the camera, the data
// folder, the built-in resources, the physics world, the game's layout, its host bridge, picture
// store and conversation factory. Engine::GetService<T>() makes one T(Engine&) on first use, so two
// engines never share one; services outlive the scene, so components may still reach them (through
// GetEngine()) in OnDestroy. Here in the base, with nothing but a forward declaration of the
// engine, so that the model can offer a service without linking the engine.
class EngineService
{
public:
    virtual ~EngineService() = default;
    // A module's service adds what it holds to the engine's counts (the physics world its bodies),
    // so that the core need not know the module.
    virtual void AddCounts(EngineCounts& /*counts*/) const {}
};

} // namespace Platform

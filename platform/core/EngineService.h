#pragma once

namespace Platform
{

// The base of the per-engine services that other layers keep beside the scene (the physics
// world, the renderer's caches, the audio device). Engine::GetService<T>() makes one T(Engine&) on
// first use; services outlive the scene, so components may still reach them in OnDestroy.
class EngineService
{
public:
    virtual ~EngineService() = default;
};

} // namespace Platform

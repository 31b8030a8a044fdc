#pragma once

#include "platform/base/EngineService.h"

#include <vector>

namespace Platform
{

class BoxCollider2D;
class Engine;
class IColliderListener;

// The box colliders of an engine's scene that are live (enabled on an active object), kept by the
// physics module itself so that the core knows nothing of colliders. The physics world listens
// here; a listener set late is told of every collider already live.
class ColliderRegistry : public EngineService
{
public:
    explicit ColliderRegistry(Engine&) {}

    void SetListener(IColliderListener* listener);
    const std::vector<BoxCollider2D*>& LiveColliders() const { return _live; }

    void Live(BoxCollider2D& collider);
    void Gone(BoxCollider2D& collider);
    void Changed(BoxCollider2D& collider);

private:
    std::vector<BoxCollider2D*> _live; // not owned: components of the scene, removed when disabled
    IColliderListener* _listener = nullptr;
};

} // namespace Platform

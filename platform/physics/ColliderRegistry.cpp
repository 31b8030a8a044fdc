/*
 * Keeps the list of live colliders and passes each arrival, departure and change on to one
 * optional listener, updating the list before it calls.
 */
#include "platform/physics/ColliderRegistry.h"

#include "platform/physics/IColliderListener.h"

#include <algorithm>

namespace Platform
{

void ColliderRegistry::SetListener(IColliderListener* listener)
{
    _listener = listener;
    if (listener != nullptr)
    {
        // Loops over a copy: a callback that enabled or disabled a collider would alter _live and
        // invalidate the iterators.
        const std::vector<BoxCollider2D*> live = _live;
        for (BoxCollider2D* c : live)
        {
            listener->OnColliderLive(*c);
        }
    }
}

void ColliderRegistry::Live(BoxCollider2D& collider)
{
    _live.push_back(&collider);
    if (_listener != nullptr)
    {
        _listener->OnColliderLive(collider);
    }
}

void ColliderRegistry::Gone(BoxCollider2D& collider)
{
    std::erase(_live, &collider);
    if (_listener != nullptr)
    {
        _listener->OnColliderGone(collider);
    }
}

void ColliderRegistry::Changed(BoxCollider2D& collider)
{
    if (_listener != nullptr)
    {
        _listener->OnColliderChanged(collider);
    }
}

} // namespace Platform

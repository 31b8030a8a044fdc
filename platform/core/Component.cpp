/*
 * Passes a component's requests on to its scene, which it reaches through the owning object, so a
 * constructor, where _object is still null, is too early for them. Routines and delayed calls are
 * registered with this component as their owner. A refused start returns an empty handle, which
 * the stop, cancel and query methods accept and ignore.
 */
#include "platform/core/Component.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace Platform
{

Scene& Component::GetScene() const
{
    return _object->GetScene();
}

Engine& Component::GetEngine() const
{
    return _object->GetScene().GetEngine();
}

void Component::SetEnabled(bool enabled)
{
    if (_enabled == enabled)
    {
        return;
    }
    // Set before the scene is told, so that code run by Enable or Disable already reads the new
    // value from Enabled().
    _enabled = enabled;
    if (enabled)
    {
        GetScene().Enable(*this);
    }
    else
    {
        GetScene().Disable(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    // A routine of an inactive or destroyed object would be stopped at once: it does not start.
    if (!_object->ActiveInHierarchy() || _object->IsDestroyed() || _destroyed || GetScene().IsTearingDown())
    {
        return {};
    }
    return GetScene().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle)
{
    if (handle)
    {
        GetScene().Routines().Stop(handle);
    }
}

void Component::StopAllRoutines()
{
    GetScene().Routines().StopOwnedBy(this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const
{
    return handle && GetScene().Routines().IsRunning(handle);
}

InvokeHandle Component::Invoke(std::function<void()> fn, float seconds)
{
    // Unlike StartRoutine, this accepts an inactive object, since a delayed call survives
    // deactivation; only destruction or scene teardown refuses it.
    if (_object->IsDestroyed() || _destroyed || GetScene().IsTearingDown())
    {
        return {};
    }
    return GetScene().DelayedCalls().Add(this, std::move(fn), seconds);
}

void Component::CancelInvoke(InvokeHandle handle)
{
    if (handle)
    {
        GetScene().DelayedCalls().Cancel(handle);
    }
}

SceneObject* Component::Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent,
                                    Vec3 worldPosition, Vec3 eulerAngles) const
{
    return GetScene().Instantiate(objectTemplate, parent, worldPosition, eulerAngles);
}

void Component::Destroy(SceneObject* object) const
{
    GetScene().Destroy(object);
}

bool Component::HitTest(Vec2 /*screenPoint*/) const
{
    // Claims no point by default, so a component takes part in pointer picking only by overriding
    // this.
    return false;
}

} // namespace Platform

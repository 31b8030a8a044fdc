/*
 * Implements the tree links, active state and transform of a scene object. Only local values are
 * stored; world values are computed on demand by walking up the parents. Changes to the transform
 * draw a new stamp from the scene's counter, which TransformVersion compares along the same path.
 * Changes that affect activity or lifetime are handed to the Scene, which runs the component
 * hooks.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Scene.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Platform
{

SceneObject::SceneObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {}

SceneObject::~SceneObject() = default;

Engine& SceneObject::GetEngine() const
{
    return _scene->GetEngine();
}

void SceneObject::SetActive(bool active)
{
    if (_activeSelf == active)
    {
        return;
    }
    // Stored even under an inactive parent, where nothing else happens yet; PropagateActive reads
    // it when the parent becomes active.
    _activeSelf = active;
    const bool inHierarchy = active && (_parent == nullptr || _parent->_activeInHierarchy);
    if (inHierarchy != _activeInHierarchy)
    {
        _scene->PropagateActive(*this, inHierarchy);
    }
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPosition)
{
    if (parent == _parent)
    {
        return;
    }
    assert((parent == nullptr || (parent != this && !parent->IsDescendantOf(this))) &&
           "an object cannot become its own descendant");
    assert((parent == nullptr || &parent->GetScene() == _scene) && "parent and child share one scene");

    // The world pose has to be read before relinking, because these calls walk through _parent.
    const Vec3 worldPosition = Position();
    const float worldAngle = AngleZ();
    const Affine3 oldWorld = LocalToWorld();

    auto& siblings = _parent != nullptr ? _parent->_children : _scene->_roots;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    _parent = parent;
    (_parent != nullptr ? _parent->_children : _scene->_roots).push_back(this);

    if (keepWorldPosition)
    {
        // Keep the world scale along the local axes where the new parent's scale allows it.
        const Affine3 parentWorld = _parent != nullptr ? _parent->LocalToWorld() : Affine3{};
        auto axisLength = [](const Affine3& a, int axis) { return a.Axis(axis).Length(); };
        Vec3 scale = _localScale;
        float* parts[3] = {&scale.x, &scale.y, &scale.z};
        for (int axis = 0; axis < 3; ++axis)
        {
            const float parentLength = axisLength(parentWorld, axis);
            // A parent axis of nearly zero length cannot be compensated, so the local scale on
            // that axis is kept rather than divided by it.
            if (parentLength > 1e-12f)
            {
                // A local scale of 2 under a parent scale of 3 has world length 6; under a new
                // parent scale of 2 it becomes 3. A negative local scale keeps its sign.
                const float worldLength = axisLength(oldWorld, axis);
                *parts[axis] = (*parts[axis] < 0.0f ? -worldLength : worldLength) / parentLength;
            }
        }
        _localScale = scale;
        Touch();
        SetAngleZ(worldAngle);
        SetPosition(worldPosition);
    }
    // Needed without keepWorldPosition too: the local values are unchanged, but the new parent
    // gives them a different world pose.
    Touch();

    const bool inHierarchy = _activeSelf && (_parent == nullptr || _parent->_activeInHierarchy);
    if (inHierarchy != _activeInHierarchy)
    {
        _scene->PropagateActive(*this, inHierarchy);
    }
    // Moving under a dying parent dooms this object as well. Moving out of one does not clear its
    // own flag.
    if (_parent != nullptr && _parent->_destroyPending && !_destroyPending)
    {
        _scene->Doom(*this);
    }
}

int SceneObject::SiblingIndex() const
{
    const auto& siblings = _parent != nullptr ? _parent->_children : _scene->_roots;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void SceneObject::SetSiblingIndex(int index)
{
    auto& siblings = _parent != nullptr ? _parent->_children : _scene->_roots;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // The index counts positions after removal: moving A to 2 in A, B, C, D gives B, C, A, D.
    // Values out of range go to the nearest end.
    const auto at = static_cast<std::ptrdiff_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
    siblings.insert(siblings.begin() + at, this);
}

void SceneObject::SetAsLastSibling()
{
    // The size still includes this object, so it is one past the last valid position;
    // SetSiblingIndex clamps it.
    SetSiblingIndex(static_cast<int>(_parent != nullptr ? _parent->_children.size() : _scene->_roots.size()));
}

SceneObject* SceneObject::FindChild(std::string_view name) const
{
    for (SceneObject* child : _children)
    {
        if (child->_name == name && !child->_destroyPending)
        {
            return child;
        }
    }
    return nullptr;
}

// Searches a child's whole subtree before its next sibling, so a deep match under an earlier child
// wins over a later direct child.
SceneObject* SceneObject::FindDescendant(std::string_view name) const
{
    for (SceneObject* child : _children)
    {
        if (child->_destroyPending)
        {
            continue;
        }
        if (child->_name == name)
        {
            return child;
        }
        if (SceneObject* found = child->FindDescendant(name))
        {
            return found;
        }
    }
    return nullptr;
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const
{
    // Starts at the parent, so an object does not count as its own descendant.
    for (const SceneObject* o = _parent; o != nullptr; o = o->_parent)
    {
        if (o == ancestor)
        {
            return true;
        }
    }
    return false;
}

void SceneObject::Touch()
{
    // Descendants are not stamped, which keeps a change cheap; TransformVersion picks it up from
    // above.
    _transformStamp = _scene->NextTransformStamp();
}

void SceneObject::SetLocalPosition(Vec3 position)
{
    _localPosition = position;
    Touch();
}

void SceneObject::SetLocalEulerAngles(Vec3 degrees)
{
    _localEuler = degrees;
    Touch();
}

void SceneObject::SetLocalScale(Vec3 scale)
{
    _localScale = scale;
    Touch();
}

Affine3 SceneObject::LocalToWorld() const
{
    return _parent != nullptr ? _parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

Vec3 SceneObject::Position() const
{
    // The object's own rotation and scale do not move its origin, so the parent's matrix is
    // enough.
    return _parent != nullptr ? _parent->LocalToWorld().TransformPoint(_localPosition) : _localPosition;
}

void SceneObject::SetPosition(Vec3 worldPosition)
{
    if (_parent == nullptr)
    {
        SetLocalPosition(worldPosition);
        return;
    }
    Affine3 inverse;
    if (_parent->LocalToWorld().Inverse(inverse))
    {
        SetLocalPosition(inverse.TransformPoint(worldPosition));
    }
}

float SceneObject::AngleZ() const
{
    return LocalToWorld().AngleZ();
}

void SceneObject::SetAngleZ(float degrees)
{
    float turn = degrees - AngleZ();
    // Takes the shorter way round: from 10 to 350 degrees the turn of 340 becomes -20.
    turn -= 360.0f * std::round(turn / 360.0f);
    // Without a turn no new stamp is drawn, so TransformVersion does not report a change.
    if (turn != 0.0f)
    {
        SetLocalEulerAngles({_localEuler.x, _localEuler.y, _localEuler.z + turn});
    }
}

std::uint64_t SceneObject::TransformVersion() const
{
    std::uint64_t version = 0;
    for (const SceneObject* o = this; o != nullptr; o = o->_parent)
    {
        // With an own stamp of 5 and a parent changed at 9, the result is 9.
        version = std::max(version, o->_transformStamp);
    }
    return version;
}

void SceneObject::Attach(std::unique_ptr<Component> component)
{
    Component& c = *component;
    // The back pointer and the list entry come before Register, which reads _object and may run
    // Awake at once, where the component can look up its neighbours.
    c._object = this;
    _components.push_back(std::move(component));
    _scene->Register(c);
}

} // namespace Platform

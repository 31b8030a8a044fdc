#pragma once

#include "platform/core/Affine3.h"
#include "platform/core/Component.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Platform
{

class Engine;
class Scene;

// An object of the 2D scene: a name, an active flag, a parent and children, a transform (local
// position, Euler rotation in degrees, scale), a rectangle size in pixels for on-screen elements,
// and the components that give it behaviour. Objects are made by the Scene (CreateObject,
// Instantiate) and owned by it; a plain pointer is valid until the end of the frame in which the
// object is destroyed, and a Handle (platform/core/Handle.h) reads as empty from the Destroy on.
//
// Transforms. Positions set through Position()/SetPosition() are world positions; under a canvas
// (see Canvas) one local unit is one pixel. TransformVersion() changes whenever the world
// transform may have changed (a change to this object or to any ancestor, reparenting): the
// physics layer compares it with the value it saw after its own last write to learn that code
// (dragging, tweens) moved an object, and pushes the new pose to the body before the next step.
//
// Draw order. The renderer walks Scene::Roots() and each object's Children() depth first,
// parents before children and earlier siblings first, skipping inactive objects; later drawn
// means on top. SetSiblingIndex reorders.
class SceneObject
{
public:
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Scene& GetScene() const { return *_scene; }
    Engine& GetEngine() const;

    // Active only when this object and all its parents are.
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    // Destroy was called: the object goes at the end of the frame and is inert until then.
    bool IsDestroyed() const { return _destroyPending; }

    SceneObject* Parent() const { return _parent; }
    // Null makes it a root. With keepWorldPosition the world position stays (rotation about z
    // and scale are compensated for the new parent's, as far as they can be).
    void SetParent(SceneObject* parent, bool keepWorldPosition = true);
    const std::vector<SceneObject*>& Children() const { return _children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // The first direct child of that name, or null.
    SceneObject* FindChild(std::string_view name) const;
    // The first descendant (depth first) of that name, or null.
    SceneObject* FindDescendant(std::string_view name) const;
    bool IsDescendantOf(const SceneObject* ancestor) const;

    Vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 position);
    Vec3 LocalEulerAngles() const { return _localEuler; }
    void SetLocalEulerAngles(Vec3 degrees);
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 scale);
    Vec3 Position() const;
    // Under a parent with a zero scale no local position reaches the point: the call is ignored.
    void SetPosition(Vec3 worldPosition);
    // World rotation about z in degrees (the 2D angle), and setting it by turning the local z angle.
    float AngleZ() const;
    void SetAngleZ(float degrees);
    Affine3 LocalToWorld() const;
    Vec3 TransformPoint(Vec3 localPoint) const { return LocalToWorld().TransformPoint(localPoint); }
    std::uint64_t TransformVersion() const;

    // Rectangle size in local units (pixels under a canvas), centred on the position.
    Vec2 Size() const { return _size; }
    void SetSize(Vec2 size) { _size = size; }

    template <class T, class... Args> T& AddComponent(Args&&... args);
    // The first component that is a T (a class or an interface), or null.
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // This object first, then its descendants depth first; inactive objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    // This object first, then its parents.
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Scene;
    friend HandleDetail::Ref HandleDetail::RefOf(const SceneObject*);
    friend HandleDetail::Ref HandleDetail::RefOf(const Component*);

    SceneObject(Scene& scene, std::string name);
    void Attach(std::unique_ptr<Component> component);
    Affine3 LocalMatrix() const { return Affine3::FromTRS(_localPosition, _localEuler, _localScale); }
    void Touch();

    Scene* _scene;
    std::string _name;
    SceneObject* _parent = nullptr;
    std::vector<SceneObject*> _children; // in draw order; owned by the scene
    std::vector<std::unique_ptr<Component>> _components;
    Vec3 _localPosition;
    Vec3 _localEuler;
    Vec3 _localScale{1.0f, 1.0f, 1.0f};
    Vec2 _size{100.0f, 100.0f};
    std::uint64_t _transformStamp = 0; // scene-wide counter value of this object's last change
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyPending = false;
    bool _gathered = false;  // taken into the current round of deferred destroys
    HandleTable::Id _handle; // its slot in the scene's handle table while it lives
};

template <class T, class... Args> T& SceneObject::AddComponent(Args&&... args)
{
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component class");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
}

template <class T> T* SceneObject::GetComponent() const
{
    for (const auto& c : _components)
    {
        if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->_destroyed)
        {
            return t;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::GetComponents() const
{
    std::vector<T*> found;
    for (const auto& c : _components)
    {
        if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->_destroyed)
        {
            found.push_back(t);
        }
    }
    return found;
}

template <class T> T* SceneObject::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !_activeInHierarchy)
    {
        return nullptr;
    }
    if (T* t = GetComponent<T>())
    {
        return t;
    }
    for (const SceneObject* child : _children)
    {
        if (T* t = child->GetComponentInChildren<T>(includeInactive))
        {
            return t;
        }
    }
    return nullptr;
}

template <class T> T* SceneObject::GetComponentInParent() const
{
    for (const SceneObject* o = this; o != nullptr; o = o->_parent)
    {
        if (T* t = o->GetComponent<T>())
        {
            return t;
        }
    }
    return nullptr;
}

template <class T> T* Component::GetComponent() const
{
    return _object->GetComponent<T>();
}

template <class T> T* Component::GetComponentInChildren(bool includeInactive) const
{
    return _object->GetComponentInChildren<T>(includeInactive);
}

template <class T> T* Component::GetComponentInParent() const
{
    return _object->GetComponentInParent<T>();
}

} // namespace Platform

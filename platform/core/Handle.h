#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace Platform
{

class Component;
class SceneObject;

// The scene's record of which objects and components are alive: a slot per live one, and a
// generation per slot that changes when its holder is destroyed, so that a slot used again does
// not bring an old handle back to life. Shared with the handles, so that a handle that outlives
// its scene (and its engine) still has something to ask.
class HandleTable
{
public:
    struct Id
    {
        std::uint32_t index = NoSlot;
        std::uint32_t generation = 0;
    };
    static constexpr std::uint32_t NoSlot = 0xffffffffu;

    Id Acquire();
    // Idempotent for a slot already released with this generation.
    void Release(Id id);
    bool IsLive(Id id) const
    {
        return id.index < _generations.size() && _generations[id.index] == id.generation && _live[id.index];
    }
    std::size_t LiveCount() const { return _generations.size() - _free.size(); }

private:
    std::vector<std::uint32_t> _generations;
    std::vector<bool> _live;
    std::vector<std::uint32_t> _free;
};

namespace HandleDetail
{
struct Ref
{
    std::shared_ptr<const HandleTable> table;
    HandleTable::Id id;
};
// Empty for null, and for an object or component already destroyed.
Ref RefOf(const SceneObject* object);
Ref RefOf(const Component* component);
} // namespace HandleDetail

// A reference to a scene object or a component (or to a component through one of its interfaces)
// that reads as empty once its target is destroyed: at Destroy, not at the end of the frame, since
// from then on the target is inert. Hold one where a pointer would outlive its target:
//
//     Handle<QELSentenceCard> _card;
//     if (auto* card = _card.Get()) card->HideHint();
//
// Reading it is a table look-up; it never touches a target that is gone, also after the scene
// and its engine are.
template <class T> class Handle
{
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // Empty for null or for a target already destroyed.
    Handle(T* target) : _target(target)
    {
        if (target == nullptr)
            return;
        if constexpr (std::is_base_of_v<SceneObject, T> || std::is_base_of_v<Component, T>)
        {
            _ref = HandleDetail::RefOf(target);
        }
        else
        {
            static_assert(std::is_polymorphic_v<T>, "a handle to an interface needs a polymorphic type");
            _ref = HandleDetail::RefOf(dynamic_cast<const Component*>(target));
        }
        if (!_ref.table)
            _target = nullptr;
    }

    // The target, or null once it is destroyed.
    T* Get() const { return _ref.table && _ref.table->IsLive(_ref.id) ? _target : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = Handle(); }

    // Same target, or both empty (a handle to a destroyed target counts as empty).
    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    T* _target = nullptr;
    HandleDetail::Ref _ref;
};

} // namespace Platform

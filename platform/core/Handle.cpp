/*
 * Hands out table slots named by index and generation, and builds references from them. RefOf
 * gives an empty reference for a null or destroyed target, or one whose slot is not live.
 */
#include "platform/core/Handle.h"

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace Platform
{

HandleTable::Id HandleTable::Acquire()
{
    if (!_free.empty())
    {
        const std::uint32_t index = _free.back();
        _free.pop_back();
        _live[index] = true;
        return {index, _generations[index]};
    }
    _generations.push_back(1);
    _live.push_back(true);
    return {static_cast<std::uint32_t>(_generations.size() - 1), 1};
}

void HandleTable::Release(Id id)
{
    // Without this check, a second release would put the index in _free twice and give one slot to
    // two holders.
    if (!IsLive(id))
        return;
    _live[id.index] = false;
    // A slot released as {3, 1} is next handed out as {3, 2}, so an old Id differs from the new
    // one.
    ++_generations[id.index];
    _free.push_back(id.index);
}

namespace HandleDetail
{

Ref RefOf(const SceneObject* object)
{
    if (object == nullptr || object->IsDestroyed() || !object->_scene->_handles->IsLive(object->_handle))
        return {};
    return {object->_scene->_handles, object->_handle};
}

Ref RefOf(const Component* component)
{
    if (component == nullptr || component->_object == nullptr || component->_destroyed)
        return {};
    const auto& table = component->_object->_scene->_handles;
    if (component->_object->IsDestroyed() || !table->IsLive(component->_handle))
        return {};
    return {table, component->_handle};
}

} // namespace HandleDetail

} // namespace Platform

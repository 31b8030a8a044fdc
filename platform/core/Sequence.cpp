/*
 * Builds sequences as nodes in the scene's tween store: the sequence is one node, and its steps
 * are further nodes that it refers to by index.
 */
#include "platform/core/Sequence.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TweenManager.h"

#include <cassert>

namespace Platform
{

Sequence Sequence::Create(SceneObject* owner)
{
    assert(owner != nullptr && "a sequence needs an owner");
    TweenManager& manager = owner->GetScene().Tweens();
    return Sequence(&manager, manager.Create(TweenManager::Kind::Sequence, owner, 0.0f));
}

// An ended handle on either side, or a tween from another scene's manager, leaves the sequence
// unchanged.
Sequence& Sequence::Append(Tween tween)
{
    if (_manager != nullptr && _manager->Find(_index, _generation) != nullptr && tween._manager == _manager &&
        _manager->Find(tween._index, tween._generation) != nullptr)
    {
        _manager->Append(_index, tween._index);
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds)
{
    if (_manager != nullptr && _manager->Find(_index, _generation) != nullptr)
    {
        // An interval has no target and only uses up time.
        _manager->Append(_index, _manager->Create(TweenManager::Kind::Interval, nullptr, seconds));
    }
    return *this;
}

} // namespace Platform

/*
 * Drives the life of a scene's components, from creation through waking, enabling, starting and
 * the per-frame hooks to deferred destruction. Objects come from CreateObject or Instantiate;
 * Register, Wake, Enable and Disable then decide from flags on the component and its object which
 * hook may run. Hooks may add, switch or destroy objects while a list is being walked, so Destroy
 * only flags and queues, the steps test the flags, and RunDestroys erases the entries and frees
 * the memory. Errors caught by RunHook or passed on by the routine, delayed call and tween
 * handlers meet in Fault, which logs them and disables the component if there is one.
 */
#include "platform/core/Scene.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <typeinfo>

namespace Platform
{

namespace
{

std::string TypeName(const Component& component)
{
    const char* raw = typeid(component).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence the std::free deleter.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                                    &std::free);
    // Falls back to the raw name when demangling fails. The returned string copies the characters
    // before readable frees its buffer.
    return status == 0 && readable != nullptr ? readable.get() : raw;
}

// Rethrows the stored error, as that is how its type can be reached. The pointer must not be null:
// std::rethrow_exception requires a real exception.
std::string MessageOf(std::exception_ptr error)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    catch (...)
    {
        return "an exception that is not a std::exception";
    }
}

} // namespace

Scene::Scene(Engine& engine)
    : _engine(engine), _seeds(&engine.GetService<RandomSource>().Seeds()),
      _log(&engine.GetService<EngineLog>()), _routines(engine.GetClock()), _delayedCalls(engine.GetClock())
{
    // The three handlers capture this, which works because a scene can be neither copied nor
    // moved.
    _routines.SetFaultHandler(
        [this](Component* owner, std::exception_ptr error) { Fault(owner, nullptr, "a routine", error); });
    _delayedCalls.SetFaultHandler([this](Component* owner, std::exception_ptr error) {
        Fault(owner, nullptr, "a delayed call", error);
    });
    // Tweens report a target object and no owning component, so Fault logs the error and disables
    // nothing.
    _tweens.SetFaultHandler([this](const SceneObject* target, std::exception_ptr error) {
        Fault(nullptr, target, "a tween's handler", error);
    });
}

// Walks up to the root and puts each name in front: for C under B under A the path grows "C",
// "B/C", "A/B/C". An unnamed link shows as "(no name)"; a null object gives an empty string.
std::string Scene::PathOf(const SceneObject* object)
{
    std::string path;
    for (const SceneObject* o = object; o != nullptr; o = o->Parent())
    {
        const std::string& name = o->Name();
        path = (name.empty() ? std::string("(no name)") : name) + (path.empty() ? "" : "/") + path;
    }
    return path;
}

void Scene::Fault(Component* owner, const SceneObject* object, const char* hook, std::exception_ptr error)
{
    // With an owner the object argument is ignored and replaced by the owner's own object.
    if (owner != nullptr)
        object = owner->_object;
    std::string line = "error: " + std::string(hook);
    if (owner != nullptr)
        line += " of " + TypeName(*owner);
    if (object != nullptr)
        line += " on \"" + PathOf(object) + "\"";
    line += " threw: " + MessageOf(error);
    // Without a component there is nothing to disable, so the log line is the whole response.
    if (owner == nullptr)
    {
        Log::Error(line);
        return;
    }
    Log::Error(line + "; that component is disabled");
    // It gets no further calls of its own; its OnDisable runs as for any disabling, and a fault
    // there is only logged.
    _routines.StopOwnedBy(owner);
    _delayedCalls.CancelOwnedBy(owner);
    // Cleared before OnDisable runs: Enable tests _enabled, so it cannot bring the component back
    // while that flag is off.
    owner->_enabled = false;
    if (owner->_live)
    {
        // Cleared before the call, so that a nested Disable from inside the hook finds nothing to
        // do. OnDisable is called directly and not through RunHook, which would send a second
        // error back into Fault.
        owner->_live = false;
        try
        {
            owner->OnDisable();
        }
        catch (...)
        {
            Log::Error("error: OnDisable of " + TypeName(*owner) + " on \"" + PathOf(object) +
                       "\" threw: " + MessageOf(std::current_exception()));
        }
    }
}

Scene::~Scene()
{
    // Teardown: routine frames first (their locals may still use their components), then the
    // hooks of every woken component while all objects still exist, then the memory.
    _tearingDown = true;
    for (Component* c : _components)
    {
        _routines.StopOwnedBy(c);
    }
    _routines.Reap();
    _delayedCalls.Clear();
    _tweens.Clear();
    // Index loops: a hook may still add objects and components. A hook that throws is logged,
    // as in the frame loop, and the teardown goes on.
    for (std::size_t i = 0; i < _components.size(); ++i)
    {
        if (!_components[i]->_destroyed)
        {
            Disable(*_components[i]);
        }
    }
    // A second pass, so that every OnDisable has run before the first OnDestroy. Components that
    // never woke get no OnDestroy.
    for (std::size_t i = 0; i < _components.size(); ++i)
    {
        Component* c = _components[i];
        if (!c->_destroyed && c->_awoken)
        {
            c->_destroyed = true;
            RunHook(*c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }
    _routines.Reap();
    _delayedCalls.Clear();
    _tweens.Clear();
    // The hooks above could still reach everything; from here on every handle reads as empty.
    for (Component* c : _components)
    {
        _handles->Release(c->_handle);
    }
    for (const auto& o : _objects)
    {
        _handles->Release(o->_handle);
    }
    // The lists of plain pointers are emptied before _objects frees what they point to.
    _components.clear();
    _roots.clear();
    _objects.clear();
}

SceneObject* Scene::NewObject(std::string name, SceneObject* parent)
{
    assert((parent == nullptr || &parent->GetScene() == this) && "parent and child share one scene");
    // The SceneObject constructor is private and open to Scene as a friend; std::make_unique could
    // not call it.
    _objects.push_back(std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name))));
    SceneObject* object = _objects.back().get();
    object->_handle = _handles->Acquire();
    object->_parent = parent;
    (parent != nullptr ? parent->_children : _roots).push_back(object);
    // A new object is active itself, so its state in the hierarchy is simply the parent's, or true
    // for a root.
    object->_activeInHierarchy = parent == nullptr || parent->_activeInHierarchy;
    object->Touch();
    if (parent != nullptr && parent->_destroyPending)
    {
        Doom(*object); // made under a dying parent: it goes with it
    }
    return object;
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent)
{
    return NewObject(std::move(name), parent);
}

// While _building is set, Register collects components instead of waking them. A nested call
// leaves the outer list in place, so its components join that list and wake with the outermost
// tree.
SceneObject* Scene::Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent)
{
    // Templates may instantiate other templates: the outermost call wakes the whole tree.
    std::vector<Component*> built;
    std::vector<Component*>* outer = _building;
    const bool outermost = outer == nullptr;
    if (outermost)
    {
        _building = &built;
    }
    SceneObject* root = NewObject("", nullptr);
    try
    {
        if (objectTemplate)
        {
            objectTemplate(*root);
        }
    }
    catch (...)
    {
        // The components built so far keep their _building flag or sit on a doomed object, so
        // neither Wake nor Enable will run their hooks. The half-built tree is freed by the
        // deferred destroy.
        _building = outer;
        Destroy(root);
        throw;
    }
    // The root joins its parent when complete, as a copy of a finished template would.
    if (parent != nullptr)
    {
        // The local position is read before joining the parent and written back afterwards, so the
        // root ends up where the template put it relative to that parent.
        const Vec3 local = root->_localPosition;
        root->SetParent(parent, false);
        root->SetLocalPosition(local);
    }
    if (!outermost)
    {
        return root;
    }
    // Reset before any hook runs: an Awake that adds components or instantiates a template must
    // start afresh and not append to the list being walked below.
    _building = nullptr;
    // All flags are cleared before the first Wake, so that a hook which activates another object
    // of the tree can wake its components too.
    for (Component* c : built)
    {
        c->_building = false;
    }
    for (Component* c : built)
    {
        // Tested anew for each component, since an earlier one's hook may have deactivated or
        // destroyed this object. Components on inactive objects stay asleep until PropagateActive
        // reaches them.
        if (c->_object->_activeInHierarchy && !c->_destroyed && !c->_object->_destroyPending)
        {
            Wake(*c);
            Enable(*c);
        }
    }
    return root;
}

SceneObject* Scene::Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent, Vec3 worldPosition,
                                Vec3 eulerAngles)
{
    // Place the root before its components wake: Awake and OnEnable see the final transform.
    ObjectTemplate placed = [&](SceneObject& root) {
        if (objectTemplate)
        {
            objectTemplate(root);
        }
        // The parent comes first because a world position can only be turned into a local one once
        // the parent is known.
        if (parent != nullptr)
        {
            root.SetParent(parent, false);
        }
        root.SetLocalEulerAngles(eulerAngles);
        root.SetPosition(worldPosition);
    };
    // Null, because the wrapper has already attached the root; the inner call must not attach it
    // again.
    return Instantiate(placed, nullptr);
}

void Scene::Register(Component& component)
{
    _components.push_back(&component);
    // A component added to a doomed object gets no handle slot, as MarkDestroyed has already
    // released that object's handles and will not come by again.
    if (!component._object->_destroyPending)
    {
        component._handle = _handles->Acquire();
    }
    if (_building != nullptr)
    {
        component._building = true;
        _building->push_back(&component);
        return;
    }
    if (component._object->_activeInHierarchy && !component._object->_destroyPending)
    {
        Wake(component);
        Enable(component);
    }
}

// Runs Awake at most once. The flag is set before the hook, so a nested call, such as an Awake
// that switches its own object off and on, does not run it again.
void Scene::Wake(Component& c)
{
    if (!c._awoken && !c._building && !c._destroyed)
    {
        c._awoken = true;
        RunHook(c, "Awake", [&c] { c.Awake(); });
    }
}

void Scene::Enable(Component& c)
{
    if (c._awoken && !c._live && c._enabled && !c._destroyed && !c._building &&
        c._object->_activeInHierarchy && !c._object->_destroyPending)
    {
        c._live = true;
        // Start is queued at most once at a time: a component disabled and enabled again before
        // RunStarts keeps its single entry.
        if (!c._started && !c._startQueued)
        {
            c._startQueued = true;
            _startQueue.push_back(&c);
        }
        RunHook(c, "OnEnable", [&c] { c.OnEnable(); });
    }
}

void Scene::Disable(Component& c)
{
    if (c._live)
    {
        c._live = false;
        RunHook(c, "OnDisable", [&c] { c.OnDisable(); });
    }
}

// Stops at once when the state already matches, which also ends nested calls. Switching off stops
// routines before OnDisable but leaves delayed calls in their queue; only destruction or a fault
// cancels those here.
void Scene::PropagateActive(SceneObject& object, bool active)
{
    if (object._activeInHierarchy == active)
    {
        return;
    }
    object._activeInHierarchy = active;
    // Index loops: hooks may add components and children as we go.
    for (std::size_t i = 0; i < object._components.size(); ++i)
    {
        Component& c = *object._components[i];
        if (active)
        {
            Wake(c);
            Enable(c);
        }
        else
        {
            _routines.StopOwnedBy(&c);
            Disable(c);
        }
        if (object._activeInHierarchy != active)
        {
            return; // a hook turned it back: that call has propagated the rest
        }
    }
    for (std::size_t i = 0; i < object._children.size(); ++i)
    {
        SceneObject& child = *object._children[i];
        // A child switched off by itself is inactive already and stays so, whatever its parents
        // do.
        if (child._activeSelf)
        {
            PropagateActive(child, active);
        }
    }
}

void Scene::Destroy(SceneObject* object)
{
    if (object == nullptr || object->_destroyPending || _tearingDown)
    {
        return;
    }
    Doom(*object);
}

void Scene::Doom(SceneObject& object)
{
    if (_tearingDown)
    {
        return;
    }
    MarkDestroyed(object);
    _destroyQueue.push_back(&object);
}

// Makes the subtree inert at once without calling hooks: OnDisable and OnDestroy wait for
// RunDestroys. The components keep _live until then, which is why the frame steps also test
// _destroyPending.
void Scene::MarkDestroyed(SceneObject& object)
{
    object._destroyPending = true;
    _handles->Release(object._handle);
    for (auto& c : object._components)
    {
        _handles->Release(c->_handle);
        _routines.StopOwnedBy(c.get());
        _delayedCalls.CancelOwnedBy(c.get());
    }
    for (SceneObject* child : object._children)
    {
        MarkDestroyed(*child);
    }
}

void Scene::RunStarts()
{
    // The queue may grow during the loop, so components enabled by a Start hook get their own
    // Start in this same pass.
    for (std::size_t i = 0; i < _startQueue.size(); ++i)
    {
        Component* c = _startQueue[i];
        if (c == nullptr || c->_destroyed || c->_started)
        {
            continue;
        }
        if (!c->_live || c->_object->_destroyPending)
        {
            c->_startQueued = false; // queued again when it is next enabled
            continue;
        }
        c->_started = true;
        RunHook(*c, "Start", [c] { c->Start(); });
    }
    _startQueue.clear();
}

// The count is taken up front, so components added by a hook wait for the next pass. Indices stay
// valid because destroyed entries remain in the list until RunDestroys.
void Scene::RunFixedUpdate()
{
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        Component* c = _components[i];
        if (c->_live && c->_started && !c->_object->_destroyPending)
        {
            RunHook(*c, "FixedUpdate", [c] { c->FixedUpdate(); });
        }
    }
}

void Scene::RunUpdate()
{
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        Component* c = _components[i];
        if (c->_live && c->_started && !c->_object->_destroyPending)
        {
            RunHook(*c, "Update", [c] { c->Update(); });
        }
    }
}

// Comes after routines, delayed calls and tweens in the frame, so these hooks see what those steps
// changed.
void Scene::RunLateUpdate()
{
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        Component* c = _components[i];
        if (c->_live && c->_started && !c->_object->_destroyPending)
        {
            RunHook(*c, "LateUpdate", [c] { c->LateUpdate(); });
        }
    }
}

void Scene::RunScreenResized()
{
    // Inactive ones too: a hidden picker or reward shown later must already fit the new screen.
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        Component* c = _components[i];
        if (c->_awoken && !c->_destroyed && !c->_object->_destroyPending)
        {
            c->OnScreenResized();
        }
    }
}

void Scene::RunDestroys()
{
    if (_destroyQueue.empty())
    {
        return;
    }
    // The destroy flags are the truth: every flagged object goes, also one made under a dying
    // parent or moved out of one. OnDestroy may destroy more, so gather in rounds; every hook
    // runs while all doomed objects still exist, and the memory goes last. A hook that throws is
    // logged and does not keep the others from running.
    std::vector<SceneObject*> doomed;
    while (!_destroyQueue.empty())
    {
        // Cleared before the hooks, so only a destroy made by this round's hooks causes another.
        // If A's OnDestroy destroys B, round two skips A through _gathered and starts at first = 1
        // with B.
        _destroyQueue.clear();
        const std::size_t first = doomed.size();
        for (std::size_t i = 0; i < _objects.size(); ++i)
        {
            SceneObject* o = _objects[i].get();
            if (o->_destroyPending && !o->_gathered)
            {
                o->_gathered = true;
                doomed.push_back(o);
            }
        }
        for (std::size_t k = first; k < doomed.size(); ++k)
        {
            SceneObject* o = doomed[k];
            for (std::size_t j = 0; j < o->_components.size(); ++j)
            {
                Disable(*o->_components[j]);
            }
        }
        for (std::size_t k = first; k < doomed.size(); ++k)
        {
            SceneObject* o = doomed[k];
            for (std::size_t j = 0; j < o->_components.size(); ++j)
            {
                Component& c = *o->_components[j];
                if (!c._destroyed)
                {
                    c._destroyed = true;
                    if (c._awoken)
                    {
                        RunHook(c, "OnDestroy", [&c] { c.OnDestroy(); });
                    }
                    // Repeated after the hooks, which may have started routines or delayed calls
                    // since MarkDestroyed.
                    _routines.StopOwnedBy(&c);
                    _delayedCalls.CancelOwnedBy(&c);
                }
            }
        }
    }

    // Routine frames go while the components they may refer to still exist.
    _routines.Reap();
    _tweens.PurgeDestroyed();
    for (SceneObject* o : doomed)
    {
        _engine.GetInput().Forget(o);
        // Only a surviving parent needs its child list mended; a doomed one is freed along with
        // its list.
        if (o->_parent != nullptr && !o->_parent->_destroyPending)
        {
            std::erase(o->_parent->_children, o);
        }
    }
    // The tests read flags inside the components and objects, so _objects, which owns them, must
    // be erased last.
    std::erase_if(_components, [](const Component* c) { return c->_destroyed; });
    std::erase_if(_startQueue, [](const Component* c) { return c->_destroyed; });
    std::erase_if(_roots, [](const SceneObject* o) { return o->_destroyPending; });
    std::erase_if(_objects, [](const std::unique_ptr<SceneObject>& o) { return o->_destroyPending; });
}

SceneObject* Scene::Find(std::string_view name, bool includeInactive) const
{
    std::function<SceneObject*(SceneObject*)> visit = [&](SceneObject* o) -> SceneObject* {
        // Returning here skips the whole subtree, so the children of an inactive object are not
        // searched either.
        if (o->_destroyPending || (!includeInactive && !o->_activeInHierarchy))
        {
            return nullptr;
        }
        if (o->_name == name)
        {
            return o;
        }
        for (SceneObject* child : o->_children)
        {
            if (SceneObject* found = visit(child))
            {
                return found;
            }
        }
        return nullptr;
    };
    for (SceneObject* root : _roots)
    {
        if (SceneObject* found = visit(root))
        {
            return found;
        }
    }
    return nullptr;
}

std::vector<SceneObject*> Scene::FindAll(std::string_view name, bool includeInactive) const
{
    std::vector<SceneObject*> found;
    std::function<void(SceneObject*)> visit = [&](SceneObject* o) {
        if (o->_destroyPending || (!includeInactive && !o->_activeInHierarchy))
        {
            return;
        }
        // Unlike Find, the walk goes on below a match, so nested objects of the same name are all
        // collected.
        if (o->_name == name)
        {
            found.push_back(o);
        }
        for (SceneObject* child : o->_children)
        {
            visit(child);
        }
    };
    for (SceneObject* root : _roots)
    {
        visit(root);
    }
    return found;
}

// Tracks two winners in one walk: the topmost hit, and the topmost hit that grabs. With A at z -1
// giving way, B at z 0 normal and C at z 2 grabbing, all under the point, best is A and grabbing
// is C, so C is returned past B. If nothing grabs, A itself is returned.
SceneObject* Scene::HitTest(Vec2 screenPoint) const
{
    using Priority = Component::PressPriority;
    struct Top
    {
        SceneObject* object = nullptr;
        // Infinity lets the first hit win whatever its depth.
        float z = std::numeric_limits<float>::infinity();
        Priority priority = Priority::Normal;
        // Later in draw order is on top, so ties in depth go to the later object.
        void Offer(SceneObject* o, float oz, Priority p)
        {
            if (oz <= z)
            {
                object = o;
                z = oz;
                priority = p;
            }
        }
    };
    Top best;
    Top grabbing;
    std::function<void(SceneObject*)> visit = [&](SceneObject* o) {
        if (!o->_activeInHierarchy || o->_destroyPending)
        {
            return;
        }
        bool hit = false;
        Priority priority = Priority::Normal;
        for (const auto& c : o->_components)
        {
            if (!c->_live)
            {
                continue;
            }
            hit = hit || c->HitTest(screenPoint);
            // The first live component with a priority other than Normal decides for the object,
            // even if a different component claimed the point.
            if (priority == Priority::Normal)
            {
                priority = c->GetPressPriority();
            }
        }
        if (hit)
        {
            const float z = o->Position().z;
            best.Offer(o, z, priority);
            if (priority == Priority::Grabs)
            {
                grabbing.Offer(o, z, priority);
            }
        }
        // Children are tested even when the parent was not hit, as they may lie outside its area.
        for (SceneObject* child : o->_children)
        {
            visit(child);
        }
    };
    for (SceneObject* root : _roots)
    {
        visit(root);
    }
    if (best.priority == Priority::GivesWay && grabbing.object != nullptr)
    {
        return grabbing.object;
    }
    return best.object;
}

} // namespace Platform

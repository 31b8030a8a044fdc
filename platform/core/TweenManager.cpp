/*
 * Runs a scene's tweens from a pool of nodes addressed by index plus generation: Create takes a
 * slot, Update advances the top-level tweens by the frame time, and Compact gives ended slots
 * back. Step calls Advance, which spends the delay, takes the start value and hands an eased
 * fraction to Apply; a sequence instead passes its time through its steps, which go through
 * Advance again. Ending a tween clears alive, while freeing waits for Compact, which Kill and
 * KillTarget put off while _updating is set, because Update walks the list by position. End
 * listeners run last, once the list is rebuilt.
 */
#include "platform/core/TweenManager.h"

#include "platform/core/Easing.h"
#include "platform/core/SceneObject.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace Platform
{

namespace
{

// The angle from `from` to `to` the shorter way, in (-180, 180].
float ShortestTurn(float from, float to)
{
    // From 350 to 10 the difference is -340, which fmod keeps (it takes the sign of the dividend);
    // adding 360 gives a turn of 20. Exactly -180 becomes 180, so half turns go the positive way.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f)
    {
        d -= 360.0f;
    }
    else if (d <= -180.0f)
    {
        d += 360.0f;
    }
    return d;
}

} // namespace

std::uint32_t TweenManager::Create(Kind kind, SceneObject* target, float duration)
{
    std::uint32_t index;
    if (!_free.empty())
    {
        index = _free.back();
        _free.pop_back();
    }
    else
    {
        index = static_cast<std::uint32_t>(_nodes.size());
        _nodes.emplace_back();
    }
    Node& n = _nodes[index];
    // The generation outlives the reset: Free has raised it, so handles to the slot's previous
    // tween no longer match in Find.
    const std::uint32_t generation = n.generation;
    n = Node{};
    n.generation = generation;
    n.alive = true;
    n.kind = kind;
    n.target = target;
    n.duration = duration < 0.0f ? 0.0f : duration;
    _active.push_back(index);
    return index;
}

// A killed node that still waits for Compact is already not found, because alive is checked along
// with the generation.
TweenManager::Node* TweenManager::Find(std::uint32_t index, std::uint32_t generation)
{
    if (index >= _nodes.size())
    {
        return nullptr;
    }
    Node& n = _nodes[index];
    return n.alive && n.generation == generation ? &n : nullptr;
}

void TweenManager::Append(std::uint32_t sequence, std::uint32_t step)
{
    Node& s = _nodes[step];
    assert(!s.started && !s.inSequence && "a tween joins a sequence before it starts, and only one");
    // The step's index stays in _active until the next Compact; Update and Compact pass over it
    // because of this flag.
    s.inSequence = true;
    _nodes[sequence].steps.push_back(step);
}

void TweenManager::OnEnd(std::uint32_t index, std::function<void()> listener)
{
    _nodes[index].onEnd.push_back(std::move(listener));
}

void TweenManager::Kill(std::uint32_t index, bool complete)
{
    Node& n = _nodes[index];
    if (!n.alive)
    {
        return;
    }
    // An endless tween has no end to jump to, so it is killed without its completion handler even
    // when complete is set.
    if (complete && n.loops >= 0)
    {
        double leftover = 0.0;
        // A huge time step drives the tween through its delay and all its loops in one call. The
        // division by 4 leaves room for adding the time already elapsed without overflowing. A
        // setter or update handler may kill the tween meanwhile, hence the second look at alive.
        if (Advance(n, std::numeric_limits<double>::max() / 4, leftover) == Result::Done && n.alive)
        {
            n.alive = false;
            if (std::function<void()> handler = std::move(n.onComplete))
            {
                handler();
            }
        }
    }
    n.alive = false;
    if (!_updating)
    {
        Compact();
    }
}

void TweenManager::KillTarget(const SceneObject* target, bool complete)
{
    const std::size_t count = _active.size();
    for (std::size_t i = 0; i < count && i < _active.size(); ++i)
    {
        const std::uint32_t index = _active[i];
        if (_nodes[index].alive && _nodes[index].target == target)
        {
            // Setting _updating keeps Kill from compacting, which would shift the positions this
            // loop walks. The former value is put back, so a call made from within Update still
            // leaves the tidying to Update.
            const bool updating = std::exchange(_updating, true);
            Kill(index, complete);
            _updating = updating;
        }
    }
    if (!_updating)
    {
        Compact();
    }
}

// Runs once per tween, as Advance guards it with started. The transform kinds need a target; the
// others read nothing from it. For a rotation the end is rewritten too: from 350 to 10 becomes
// from 350 to 370, so a plain Lerp turns 20 degrees.
void TweenManager::Capture(Node& n)
{
    switch (n.kind)
    {
    case Kind::Move:
    case Kind::MoveXY:
        n.from = n.target->Position();
        break;
    case Kind::Rotate: {
        n.from = n.target->LocalEulerAngles();
        // Aim at the end the shorter way round on each axis.
        n.to = {n.from.x + ShortestTurn(n.from.x, n.to.x), n.from.y + ShortestTurn(n.from.y, n.to.y),
                n.from.z + ShortestTurn(n.from.z, n.to.z)};
        break;
    }
    case Kind::Scale:
        n.from = n.target->LocalScale();
        break;
    case Kind::Value:
    case Kind::Interval:
    case Kind::Sequence:
        break;
    }
}

void TweenManager::Apply(Node& n, float eased)
{
    switch (n.kind)
    {
    case Kind::Move:
        n.target->SetPosition(Vec3::Lerp(n.from, n.to, eased));
        break;
    case Kind::MoveXY: {
        const Vec3 p = Vec3::Lerp(n.from, n.to, eased);
        n.target->SetPosition({p.x, p.y, n.target->Position().z});
        break;
    }
    case Kind::Rotate:
        n.target->SetLocalEulerAngles(Vec3::Lerp(n.from, n.to, eased));
        break;
    case Kind::Scale:
        n.target->SetLocalScale(Vec3::Lerp(n.from, n.to, eased));
        break;
    case Kind::Value:
        if (n.setter)
        {
            n.setter(n.fromValue + (n.toValue - n.fromValue) * eased);
        }
        break;
    case Kind::Interval:
    case Kind::Sequence:
        break;
    }
    // Called after the new value is in place, so the handler sees this step's state.
    if (n.onUpdate)
    {
        n.onUpdate();
    }
}

// Moves one node by dt seconds. On Done, leftover holds the time not needed, which a sequence
// gives to its next step; on other results it is not set. Completion handlers are left to the
// caller.
TweenManager::Result TweenManager::Advance(Node& n, double dt, double& leftover)
{
    if (!n.alive || (n.target != nullptr && n.target->IsDestroyed()))
    {
        return Result::Killed;
    }
    if (n.delayLeft > 0.0)
    {
        if (dt < n.delayLeft)
        {
            n.delayLeft -= dt;
            return Result::Running;
        }
        // With 0.5 s of delay left and a dt of 0.6, the remaining 0.1 s goes into the animation in
        // the same call.
        dt -= n.delayLeft;
        n.delayLeft = 0.0;
    }
    if (n.kind == Kind::Sequence)
    {
        return AdvanceSequence(n, dt, leftover);
    }
    if (!n.started)
    {
        n.started = true;
        Capture(n);
    }

    // The last loop ends on the target, or back on the start after an even number of ping-pongs.
    const bool endsAtStart = n.loopType == LoopType::PingPong && n.loops > 0 && n.loops % 2 == 0;
    const double duration = n.duration;
    // Also keeps the divisions below from dividing by zero. A zero-duration tween is done at once,
    // even with endless loops.
    if (duration <= 0.0)
    {
        Apply(n, endsAtStart ? 0.0f : 1.0f);
        leftover = dt;
        return Result::Done;
    }
    n.elapsed += dt;
    if (n.loops >= 0 && n.elapsed >= duration * n.loops)
    {
        // Two loops of 0.3 s with 0.65 s elapsed leave 0.05 s. The end is applied as exactly 0 or
        // 1, without going through the easing.
        leftover = n.elapsed - duration * n.loops;
        Apply(n, endsAtStart ? 0.0f : 1.0f);
        return Result::Done;
    }
    // With a duration of 0.3 and 0.4 s elapsed, cycle is 1 and t about 0.33; a ping-pong runs odd
    // cycles backwards, which makes it about 0.67.
    const double cycle = std::floor(n.elapsed / duration);
    float t = static_cast<float>((n.elapsed - cycle * duration) / duration);
    if (n.loopType == LoopType::PingPong && std::fmod(cycle, 2.0) == 1.0)
    {
        t = 1.0f - t;
    }
    Apply(n, Easing::Evaluate(n.ease, t));
    return Result::Running;
}

TweenManager::Result TweenManager::AdvanceSequence(Node& n, double dt, double& leftover)
{
    n.started = true;
    for (;;)
    {
        bool timeUsed = false;
        while (n.currentStep < n.steps.size())
        {
            Node& step = _nodes[n.steps[n.currentStep]];
            double rest = dt;
            const Result r = Advance(step, dt, rest);
            if (r == Result::Running)
            {
                if (n.onUpdate)
                {
                    n.onUpdate();
                }
                return Result::Running;
            }
            // A destroyed target ends the whole sequence, whereas a step that was merely killed is
            // skipped and its time goes to the next one.
            if (r == Result::Killed && step.target != nullptr && step.target->IsDestroyed())
            {
                return Result::Killed;
            }
            if (r == Result::Done && step.onComplete)
            {
                // Called in place rather than moved out, since a looping sequence runs it again on
                // each pass. The handler may kill the sequence, so alive is checked afterwards.
                step.onComplete();
                if (!n.alive)
                {
                    return Result::Killed;
                }
            }
            timeUsed = timeUsed || rest < dt;
            dt = r == Result::Done ? rest : dt;
            ++n.currentStep;
        }
        ++n.loopsDone;
        const bool again = n.loops < 0 || n.loopsDone < n.loops;
        if (!again || (!timeUsed && n.loops < 0))
        {
            // An endless sequence of zero length would never let the frame end: it ends instead.
            leftover = dt;
            if (n.onUpdate)
            {
                n.onUpdate();
            }
            return Result::Done;
        }
        n.currentStep = 0;
        // Only the steps are rewound, so their delays recur on each pass while the sequence's own
        // delay is spent once.
        for (std::uint32_t s : n.steps)
        {
            Rewind(_nodes[s]);
        }
    }
}

// Leaves started, from and to alone: Capture does not run again, and a replay begins from the
// first start values. Nested sequences are rewound with their steps.
void TweenManager::Rewind(Node& n)
{
    n.elapsed = 0.0;
    n.delayLeft = n.delay;
    n.loopsDone = 0;
    n.currentStep = 0;
    for (std::uint32_t s : n.steps)
    {
        Rewind(_nodes[s]);
    }
}

void TweenManager::Update(float deltaTime)
{
    // Without a fault handler a handler that throws ends the step; the list is still tidied for the
    // next one.
    struct Tidy
    {
        TweenManager& manager;
        ~Tidy()
        {
            manager._updating = false;
            manager.Compact();
        }
    } tidy{*this};
    _updating = true;
    const std::size_t count = _active.size(); // tweens made by handlers move from the next step on
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t index = _active[i];
        if (!_nodes[index].alive || _nodes[index].inSequence)
        {
            continue;
        }
        if (!_onFault)
        {
            Step(index, deltaTime);
            continue;
        }
        try
        {
            Step(index, deltaTime);
        }
        catch (...)
        {
            // Handlers may have made tweens: the node is found again by its index.
            _nodes[index].alive = false;
            _onFault(_nodes[index].target, std::current_exception());
        }
    }
}

void TweenManager::Step(std::uint32_t index, float deltaTime)
{
    Node& n = _nodes[index];
    double leftover = 0.0;
    const Result r = Advance(n, deltaTime, leftover);
    if (r == Result::Running)
    {
        return;
    }
    // A setter or update handler can kill the tween during its last step; its completion handler
    // is then dropped.
    const bool completed = r == Result::Done && n.alive;
    // Cleared before the handler runs, so the handler finds the tween already ended and killing it
    // again does nothing.
    n.alive = false;
    if (completed && n.onComplete)
    {
        std::function<void()> handler = std::move(n.onComplete);
        handler();
    }
}

// Looks through nested steps as well, so a sequence counts as touched even when the destroyed
// object belongs to a step that has not begun.
bool TweenManager::TouchesDestroyed(const Node& n) const
{
    if (n.target != nullptr && n.target->IsDestroyed())
    {
        return true;
    }
    for (std::uint32_t s : n.steps)
    {
        if (TouchesDestroyed(_nodes[s]))
        {
            return true;
        }
    }
    return false;
}

void TweenManager::PurgeDestroyed()
{
    for (std::uint32_t index : _active)
    {
        Node& n = _nodes[index];
        if (n.alive && TouchesDestroyed(n))
        {
            n.alive = false;
        }
    }
    Compact();
}

void TweenManager::Compact()
{
    std::size_t kept = 0;
    for (std::uint32_t index : _active)
    {
        Node& n = _nodes[index];
        // Tested before alive: a step killed on its own must not be freed here, as Free reaches it
        // again through its sequence.
        if (n.inSequence)
        {
            continue; // owned by its sequence from now on
        }
        if (!n.alive)
        {
            Free(index);
            continue;
        }
        // Survivors slide down in place, which keeps creation order.
        _active[kept++] = index;
    }
    _active.resize(kept);

    // Listeners run once the list is whole again: they may start or kill tweens.
    std::vector<std::function<void()>> ended = std::move(_endListeners);
    _endListeners.clear();
    for (const std::function<void()>& listener : ended)
    {
        listener();
    }
}

void TweenManager::Free(std::uint32_t index)
{
    Node& n = _nodes[index];
    // Taken out before the reset wipes them; the steps are freed recursively, so their listeners
    // are queued ahead of the sequence's own.
    std::vector<std::uint32_t> steps = std::move(n.steps);
    std::vector<std::function<void()>> onEnd = std::move(n.onEnd);
    const std::uint32_t generation = n.generation + 1;
    n = Node{};
    n.generation = generation;
    _free.push_back(index);
    for (std::uint32_t s : steps)
    {
        Free(s);
    }
    for (std::function<void()>& listener : onEnd)
    {
        _endListeners.push_back(std::move(listener));
    }
}

void TweenManager::Clear()
{
    _endListeners.clear();
    _active.clear();
    _free.clear();
    _nodes.clear();
}

} // namespace Platform

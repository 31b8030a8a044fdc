#pragma once

#include "platform/core/Ease.h"
#include "platform/core/LoopType.h"
#include "platform/core/Vec3.h"

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <vector>

namespace Platform
{

class SceneObject;

// Owns and runs the tweens of one scene, in the frame loop's tween step. Game code uses the
// Tween and Sequence handles; this class is their store. A tween made in a frame first moves in
// that frame's tween step (a zero-duration tween completes there). Tweens aimed at a destroyed
// object end silently, without their completion handlers. A tween whose handler (or setter) throws
// in the tween step ends there and goes to the fault handler with its target; the others move on.
class TweenManager
{
public:
    enum class Kind
    {
        Move,
        MoveXY,
        Rotate,
        Scale,
        Value,
        Interval,
        Sequence,
    };

    struct Node
    {
        std::uint32_t generation = 0;
        bool alive = false;
        bool inSequence = false;
        bool started = false; // the start value is taken when the delay has passed
        Kind kind = Kind::Value;
        SceneObject* target = nullptr;
        Vec3 from;
        Vec3 to;
        float fromValue = 0.0f;
        float toValue = 0.0f;
        std::function<void(float)> setter;
        float duration = 0.0f;
        float delay = 0.0f;
        double delayLeft = 0.0;
        double elapsed = 0.0;
        Ease ease = Ease::Linear;
        int loops = 1; // -1: endless
        int loopsDone = 0;
        LoopType loopType = LoopType::Restart;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
        std::vector<std::function<void()>> onEnd; // run once when the tween ends in any way
        std::vector<std::uint32_t> steps;         // a sequence's tweens, run one after the other
        std::size_t currentStep = 0;
    };

    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    std::uint32_t Create(Kind kind, SceneObject* target, float duration);
    std::uint32_t Generation(std::uint32_t index) const { return _nodes[index].generation; }
    // Null for a handle whose tween has ended.
    Node* Find(std::uint32_t index, std::uint32_t generation);
    void Append(std::uint32_t sequence, std::uint32_t step);
    // Runs listener once the tween has ended: completed, killed or gone with its object, in the
    // step where it ends, after its completion handler. A step of a sequence ends with the
    // sequence. Clear drops the listeners unrun.
    void OnEnd(std::uint32_t index, std::function<void()> listener);
    void Kill(std::uint32_t index, bool complete);
    void KillTarget(const SceneObject* target, bool complete);

    void Update(float deltaTime);
    using FaultHandler = std::function<void(const SceneObject* target, std::exception_ptr error)>;
    void SetFaultHandler(FaultHandler handler) { _onFault = std::move(handler); }
    // Ends the tweens of destroyed objects; the scene calls it before it frees them.
    void PurgeDestroyed();
    void Clear();
    std::size_t ActiveCount() const { return _active.size(); }

private:
    enum class Result
    {
        Running,
        Done,
        Killed,
    };

    Result Advance(Node& node, double dt, double& leftover);
    Result AdvanceSequence(Node& node, double dt, double& leftover);
    void Capture(Node& node);
    void Apply(Node& node, float eased);
    void Rewind(Node& node);
    bool TouchesDestroyed(const Node& node) const;
    void Compact();
    // Moves one tween of the step, running its handlers.
    void Step(std::uint32_t index, float deltaTime);
    void Free(std::uint32_t index);

    std::deque<Node> _nodes;            // a deque: references stay valid while handlers add tweens
    std::vector<std::uint32_t> _active; // top-level tweens, in creation order
    std::vector<std::uint32_t> _free;
    std::vector<std::function<void()>> _endListeners; // of freed tweens, run at the end of Compact
    bool _updating = false;
    FaultHandler _onFault;
};

} // namespace Platform

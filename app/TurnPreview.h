#pragma once

namespace Platform
{
class Scene;
}

namespace QEL
{

// The shell's `--scene turn`: the board's small widgets on their own, for looking at their tuned
// values. The turn indicator shows a side, the swipe hint waits, grows and slides; 14 s later the
// sentence is "sent": the hint hides, the marker travels to the other figure, the applause speaks,
// and 5 s on the other side takes its turn. The icon buttons and the horizontal separator stand
// where the play area puts them.
class TurnPreview
{
public:
    static void Build(Platform::Scene& scene);
};

} // namespace QEL

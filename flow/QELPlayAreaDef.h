#pragma once

namespace QEL
{

class QELFloatingBlocks;
class QELSpawner;

// The play area's collaborators, given to AddComponent<QELPlayArea>(QELPlayAreaDef{...}): the
// spawner that makes each sentence's walls, buttons and board parts, and the board that plays it.
// Both live on the play area's own object; one left null is looked up there.
struct QELPlayAreaDef
{
    QELSpawner* spawner = nullptr;
    QELFloatingBlocks* board = nullptr;
};

} // namespace QEL

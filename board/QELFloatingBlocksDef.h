#pragma once

namespace QEL
{

class QELApplause;

// What the game board works with beyond its own object (whose QELSpawner spawns the sentence's
// parts), given to AddComponent<QELFloatingBlocks>(QELFloatingBlocksDef{...}).
struct QELFloatingBlocksDef
{
    QELApplause* applause = nullptr; // shown when a question is answered right; may be null
};

} // namespace QEL

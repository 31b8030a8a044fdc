#pragma once

#include <array>

namespace Platform
{
class SceneObject;
}

namespace QEL
{

class QELGameBoardHelper;
class QELPlayArea;
class QELScratch;

// What the focus ring works with, given to AddComponent<QELKeyFocus>(QELKeyFocusDef{...}): the
// screens whose targets it offers and its own four bars. Lengths in pixels.
struct QELKeyFocusDef
{
    QELPlayArea* playArea = nullptr;
    QELGameBoardHelper* board = nullptr;
    QELScratch* scratch = nullptr;                 // may be null: no reward screen
    std::array<Platform::SceneObject*, 4> edges{}; // top, bottom, left, right bars; children of the ring
    float thickness = 8.0f;
    float margin = 6.0f; // between the target and the ring
};

} // namespace QEL

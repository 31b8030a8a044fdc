#pragma once

namespace Platform
{
class SceneObject;
class Text;
} // namespace Platform

namespace QEL
{

// The parts of the reward screen, given to AddComponent<QELScratch>(QELScratchDef{...}) by the
// template that made them as children of its object.
struct QELScratchDef
{
    Platform::SceneObject* frontImage = nullptr; // carries the ScratchCover, over innerCard
    Platform::SceneObject* doneButton = nullptr; // carries a Button
    Platform::SceneObject* innerCard = nullptr;
    Platform::SceneObject* initScratch = nullptr; // where the first mark is, at the card's lower left
    Platform::Text* topText = nullptr;
    Platform::Text* bottomText = nullptr;
    Platform::Text* messageText = nullptr;
    float stampRadius = 60.0f; // pixels on a 2400-pixel-wide screen; scaled with the card
};

} // namespace QEL

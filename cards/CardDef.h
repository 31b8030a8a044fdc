#pragma once

namespace Platform
{
class SceneObject;
class Text;
} // namespace Platform

namespace QEL
{

// The parts of a card's face, given to AddComponent<Card>(CardDef{...}) by the template that made
// them as children of the card's object.
struct CardDef
{
    Platform::SceneObject* imageBG = nullptr;
    Platform::SceneObject* image = nullptr;
    Platform::SceneObject* leftMask = nullptr;
    Platform::SceneObject* leftMaskImage = nullptr; // a child of leftMask
    Platform::SceneObject* rightMask = nullptr;
    Platform::SceneObject* rightMaskImage = nullptr; // a child of rightMask
    Platform::SceneObject* tickMask = nullptr;
    Platform::SceneObject* tickImage = nullptr; // a child of tickMask
    Platform::SceneObject* textBG = nullptr;    // holds text
    Platform::Text* text = nullptr;
    Platform::SceneObject* textLevelBG = nullptr; // holds textLevel
    Platform::Text* textLevel = nullptr;
};

} // namespace QEL

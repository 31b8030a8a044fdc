#pragma once

namespace Platform
{
class SceneObject;
}

namespace QEL
{

class Card;

// What a sentence card is made of, given to AddComponent<QELSentenceCard>(QELSentenceCardDef{...}):
// its visual (a child) and the connector behind it, which carries an Image.
struct QELSentenceCardDef
{
    Card* card = nullptr;
    Platform::SceneObject* connector = nullptr;
};

} // namespace QEL

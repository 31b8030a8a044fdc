#pragma once

#include "platform/core/Component.h"
#include "platform/core/ObjectTemplate.h"

#include <vector>

namespace QEL
{

class BasicSlots;
class Boundary;
class Card;
class IQELTurnIndicator;
class QELIconButton;
class QELSentenceCard;
class QELSwipeHint;

// Makes every scene object of the conversation screen that lives for one sentence by copying its
// object templates (set by the scene), remembers them, and destroys them all at once with Clear.
// Each spawn copies its template at the world origin under `parent` and returns the named component
// of the copy, or null when the template lacks it.
class QELSpawner : public Platform::Component
{
public:
    Card* SpawnCard(Platform::SceneObject* parent);
    QELSentenceCard* SpawnSentenceCard(Platform::SceneObject* parent);
    BasicSlots* SpawnSlots(Platform::SceneObject* parent);
    IQELTurnIndicator* SpawnTurnIndicator(Platform::SceneObject* parent);
    Boundary* SpawnBoundary(Platform::SceneObject* parent);
    QELSwipeHint* SpawnSwipeHint(Platform::SceneObject* parent);
    QELIconButton* SpawnIconbutton(Platform::SceneObject* parent);
    // Destroys every spawned object with its children at the end of the frame, so that a caller may
    // clear and spawn anew in one frame.
    void Clear();
    const std::vector<Platform::SceneObject*>& Spawned() const { return _listGO; }

    Platform::ObjectTemplate _cardTemplate;
    Platform::ObjectTemplate _sentenceCardTemplate;
    Platform::ObjectTemplate _slotsTemplate;
    Platform::ObjectTemplate _boundaryTemplate;
    Platform::ObjectTemplate _turnIndicatorTemplate;
    Platform::ObjectTemplate _iconButtonTemplate;
    Platform::ObjectTemplate _swipeHint;

private:
    Platform::SceneObject* Spawn(const Platform::ObjectTemplate& objectTemplate,
                                 Platform::SceneObject* parent);

    std::vector<Platform::SceneObject*> _listGO; // since the last Clear, in spawn order
};

} // namespace QEL

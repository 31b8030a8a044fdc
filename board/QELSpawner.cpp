/*
 * Each typed method passes its own template and the parent to Spawn, then looks up on the
 * resulting copy the component its caller wants. Spawn records the copy itself, not the component,
 * and Clear works from that record alone.
 */
#include "board/QELSpawner.h"

#include "board/BasicSlots.h"
#include "board/BasicTurnIndicator.h"
#include "board/Boundary.h"
#include "board/QELSwipeHint.h"
#include "cards/Card.h"
#include "cards/QELIconButton.h"
#include "cards/QELSentenceCard.h"
#include "platform/core/SceneObject.h"

namespace QEL
{

using namespace Platform;

SceneObject* QELSpawner::Spawn(const ObjectTemplate& objectTemplate, SceneObject* parent)
{
    if (!objectTemplate)
        return nullptr;
    SceneObject* o = Instantiate(objectTemplate, parent, {0, 0, 0});
    // Recorded before the caller looks for its component, so Clear also destroys a copy whose
    // lookup gave null.
    if (o != nullptr)
        _listGO.push_back(o);
    return o;
}

namespace
{

// Looks only on the copy's own object, not its children, and passes a null from Spawn through.
template <class T> T* Find(SceneObject* o)
{
    return o != nullptr ? o->GetComponent<T>() : nullptr;
}

} // namespace

Card* QELSpawner::SpawnCard(SceneObject* parent)
{
    // The visual may sit on a child of the copy, as on the sentence card.
    SceneObject* o = Spawn(_cardTemplate, parent);
    return o != nullptr ? o->GetComponentInChildren<Card>(true) : nullptr;
}

QELSentenceCard* QELSpawner::SpawnSentenceCard(SceneObject* parent)
{
    return Find<QELSentenceCard>(Spawn(_sentenceCardTemplate, parent));
}

BasicSlots* QELSpawner::SpawnSlots(SceneObject* parent)
{
    return Find<BasicSlots>(Spawn(_slotsTemplate, parent));
}

IQELTurnIndicator* QELSpawner::SpawnTurnIndicator(SceneObject* parent)
{
    return Find<BasicTurnIndicator>(Spawn(_turnIndicatorTemplate, parent));
}

Boundary* QELSpawner::SpawnBoundary(SceneObject* parent)
{
    return Find<Boundary>(Spawn(_boundaryTemplate, parent));
}

QELSwipeHint* QELSpawner::SpawnSwipeHint(SceneObject* parent)
{
    return Find<QELSwipeHint>(Spawn(_swipeHint, parent));
}

QELIconButton* QELSpawner::SpawnIconbutton(SceneObject* parent)
{
    return Find<QELIconButton>(Spawn(_iconButtonTemplate, parent));
}

void QELSpawner::Clear()
{
    for (SceneObject* o : _listGO)
        Destroy(o);
    // Without this, a second Clear would call Destroy again on objects already handed over.
    _listGO.clear();
}

} // namespace QEL

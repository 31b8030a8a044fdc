#pragma once

#include "model/IQELConversation.h"
#include "model/Turn.h"

#include <functional>
#include <memory>

namespace QEL
{

// The board as the play area sees it. For every sentence the play area calls Init, then sets
// OnTurnBegin and OnTurnEnd, then calls Show. Handlers run on the game thread; an empty one is skipped.
class IQELGameBoard
{
public:
    using SentenceDoneHandler = std::function<void()>;
    using TurnHandler = std::function<void(Turn turn)>;

    virtual ~IQELGameBoard() = default;

    // Raised each time the current sentence is complete or may be sent; Init installs the board's own.
    virtual const SentenceDoneHandler& OnSentenceDone() const = 0;
    virtual void SetOnSentenceDone(SentenceDoneHandler handler) = 0;
    // Raised when the player sends the sentence, with the side whose turn it was.
    virtual const TurnHandler& OnTurnBegin() const = 0;
    virtual void SetOnTurnBegin(TurnHandler handler) = 0;
    // Raised when the board has finished sending the sentence, with the same side as OnTurnBegin.
    virtual const TurnHandler& OnTurnEnd() const = 0;
    virtual void SetOnTurnEnd(TurnHandler handler) = 0;
    // Prepares the board for the current sentence of `conv`, played by `turn`.
    virtual void Init(std::shared_ptr<IQELConversation> conv, Turn turn) = 0;
    // Lays out the current sentence's slots and cards for `turn`.
    virtual void Show(Turn turn) = 0;
};

} // namespace QEL

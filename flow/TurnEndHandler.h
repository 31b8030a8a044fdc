#pragma once

#include "model/IQELPhrase.h"
#include "model/Turn.h"

#include <functional>

namespace QEL
{

// What the play area hands the game manager when a conversation ends or a back or refresh button is
// clicked: the selection (nullptr when none was made) and the side whose turn comes next.
// An empty handler is skipped.
using TurnEndHandler = std::function<void(PhrasePtr phrase, Turn turn)>;

} // namespace QEL

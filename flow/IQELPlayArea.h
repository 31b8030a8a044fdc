#pragma once

#include "flow/TurnEndHandler.h"
#include "model/ContentError.h"
#include "model/Conversation.h"

#include <functional>
#include <memory>
#include <string>

namespace QEL
{

// What the game manager relies on of the play area. The handlers are set once, before the first
// conversation is handed over, and raised on the game thread, never during LoadConversation.
class IQELPlayArea
{
public:
    // The screens of SetupScreen.
    static constexpr int TopPickerScreen = 0;    // the top-level picker: settings and refresh
    static constexpr int TopicPickerScreen = 1;  // a topic's picker: back and refresh
    static constexpr int ConversationScreen = 2; // a conversation: back only

    virtual ~IQELPlayArea() = default;

    using ContentErrorHandler = std::function<void(const ContentError&)>;

    // Starts `conv` from its first sentence with `turn` playing first, dropping whatever was played.
    // Returns once the conversation's pictures are on the device and its first sentence is on screen.
    // Throws the ContentError of a conversation that cannot start; nothing of it is left on screen.
    virtual void LoadConversation(std::shared_ptr<Conversation> conv, Turn turn) = 0;
    // Which icon buttons show: one of the screens above.
    virtual void SetupScreen(int screen) = 0;
    // Raised once when a conversation ends, with its selection and the side that would play next.
    virtual void SetOnFinished(TurnEndHandler handler) = 0;
    // Raised on a click of the refresh button, always with (nullptr, Left).
    virtual void SetOnRefresh(TurnEndHandler handler) = 0;
    // Raised on a click of the back button, always with (nullptr, Left).
    virtual void SetOnBack(TurnEndHandler handler) = 0;
    // Raised (after the frame's input and physics, never inside a board event) when the conversation
    // being played meets a content error and cannot go on; the play area has already ended it.
    virtual void SetOnContentError(ContentErrorHandler handler) = 0;
    // Raised at each conversation or picker loaded with a line to show the player for a while about
    // it, such as how many pictures are missing; with an empty line when there is nothing to say.
    virtual void SetOnNotice(std::function<void(const std::string&)> /*handler*/) {}

    // How the conversation that has just ended was answered, read by the OnFinished handler (the
    // reward is offered on it). A question is a choice or multiple-choice phrase with a correct
    // option; it was answered at the first try when no wrong option's card was dragged and released
    // before the correct one attached. Both count from the last LoadConversation.
    virtual bool AskedAQuestion() const = 0;
    virtual bool AnsweredEveryQuestionFirstTime() const = 0;
};

} // namespace QEL

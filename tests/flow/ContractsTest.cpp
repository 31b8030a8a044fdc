/*
 * Shows what a play area owes its handlers, using a tiny implementation that only stores what it
 * is given and raises events on request. The test loads a conversation for one side, triggers back
 * and finish, and compares the recorded phrase and side of each event.
 */
#include "flow/IQELHostBridge.h"
#include "flow/IQELImageStore.h"
#include "flow/IQELMusic.h"
#include "flow/IQELPlayArea.h"
#include "model/QELPhrase.h"

#include <gtest/gtest.h>

using namespace QEL;

namespace
{

// The smallest play area that keeps the contract: the buttons hand Left and no phrase, whoever played.
class ButtonsOnlyPlayArea : public IQELPlayArea
{
public:
    void LoadConversation(std::shared_ptr<Conversation> conv, Turn turn) override
    {
        _conv = std::move(conv);
        _turn = turn;
    }
    void SetupScreen(int screen) override { _screen = screen; }
    void SetOnFinished(TurnEndHandler handler) override { _onFinished = std::move(handler); }
    void SetOnRefresh(TurnEndHandler handler) override { _onRefresh = std::move(handler); }
    void SetOnBack(TurnEndHandler handler) override { _onBack = std::move(handler); }

    void ClickBack()
    {
        // An empty std::function throws when called, so an event with no handler set is skipped.
        if (_onBack)
            _onBack(nullptr, Turn::Left);
    }
    void End(PhrasePtr selection)
    {
        // Finishing hands over the other side: a conversation loaded for Right ends with Left.
        if (_onFinished)
            _onFinished(std::move(selection), _turn == Turn::Left ? Turn::Right : Turn::Left);
    }

private:
    std::shared_ptr<Conversation> _conv;
    Turn _turn = Turn::Left;
    int _screen = 0;
    TurnEndHandler _onFinished, _onRefresh, _onBack;
};

} // namespace

TEST(ContractsTest, HandlersCarryTheSelectionAndTheNextSide)
{
    ButtonsOnlyPlayArea area;
    area.ClickBack(); // no handler yet: skipped

    std::vector<std::pair<std::string, Turn>> raised;
    auto record = [&](PhrasePtr p, Turn t) {
        raised.emplace_back(p ? p->GetText().value_or("") : "<none>", t);
    };
    area.SetOnBack(record);
    area.SetOnFinished(record);

    // Right is chosen because it differs from the default: back must still report Left, and finish
    // gets Left by switching sides.
    area.LoadConversation(std::make_shared<Conversation>(), Turn::Right);
    area.ClickBack();
    area.End(std::make_shared<QELPhrase>(std::string("Food"), std::string("f")));

    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0], std::make_pair(std::string("<none>"), Turn::Left));
    EXPECT_EQ(raised[1], std::make_pair(std::string("Food"), Turn::Left));
}

#pragma once

#include "flow/IQELPlayArea.h"
#include "flow/QELPlayAreaDef.h"
#include "model/IQELConversation.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QEL
{

class CardImage;
class IQELGameBoard;
class QELHistory;
class QELIconButton;

// The conversation screen: turns the manager's conversation into a run-time one, has its pictures
// fetched and draws it sentence by sentence (walls, the three icon buttons, the board), moves it on
// when the board sends a sentence and reports its end. Lives on the object that carries the
// QELSpawner and the QELFloatingBlocks. Board events of an earlier draw are ignored, so that a back
// or refresh while a sentence drives off cannot finish the conversation that replaced it.
class QELPlayArea : public Platform::Component, public IQELPlayArea
{
public:
    explicit QELPlayArea(const QELPlayAreaDef& def = {});

    void LoadConversation(std::shared_ptr<Conversation> conv, Turn turn) override;
    // 0: settings and refresh; 1: back and refresh; 2: back only; other numbers change nothing.
    void SetupScreen(int screen) override;
    void SetOnFinished(TurnEndHandler handler) override { _onFinished = std::move(handler); }
    void SetOnRefresh(TurnEndHandler handler) override { _onRefresh = std::move(handler); }
    void SetOnBack(TurnEndHandler handler) override { _onBack = std::move(handler); }
    void SetOnContentError(ContentErrorHandler handler) override { _onContentError = std::move(handler); }
    void SetOnNotice(std::function<void(const std::string&)> handler) override
    {
        _onNotice = std::move(handler);
    }
    bool AskedAQuestion() const override { return _asked; }
    bool AnsweredEveryQuestionFirstTime() const override { return _firstTime; }

    Turn GetTurn() const { return _turn; }
    // Conversations played to their end that were not pickers (whose options are topics or
    // conversations), since the start.
    int Ended() const { return _ended; }
    // The conversation being played; null before the first one and once one has ended.
    std::shared_ptr<IQELConversation> GetConversation() const { return _conv; }
    // The record of the latest conversation handed over, and whether it is a picker.
    const std::shared_ptr<const Conversation>& GetRecord() const { return _record; }
    bool IsPicker() const { return _picker; }
    // The latest draw's buttons; null once the spawner has cleared them.
    QELIconButton* BackButton() const { return _backButton.Get(); }
    QELIconButton* SettingsButton() const { return _settingsButton.Get(); }
    QELIconButton* RefreshButton() const { return _refreshButton.Get(); }
    // The strip of what was said in this conversation (the history setting); made on first use.
    QELHistory* History();
    // The strip if it has been made, else null.
    QELHistory* HistoryIfMade() const { return _history.Get(); }

protected:
    // Watches the pointer for a wrong option's card pressed and let go before the answer.
    void Update() override;
    // The buttons placed again at the corners of the new screen (the board and walls place themselves).
    void OnScreenResized() override;

private:
    // The walls and the three buttons, on a cleared screen.
    void DrawFrame();
    void DrawSentence();
    // Neither argument is used: the conversation decides what follows.
    void ChangeTurn(Turn t, float delay);
    void OnTurnBegin(Turn t);
    void OnTurnEnd(Turn t);
    // Ends the conversation of draw `draw` (unless a later draw replaced it) for `error`.
    void Fail(const ContentError& error, std::uint64_t draw);
    QELIconButton* SpawnButton(const char* icon, const char* name, Platform::Vec2 pos);
    QELSpawner* Spawner() const;
    QELFloatingBlocks* Board() const;

    QELPlayAreaDef _def; // on the own object: they go with the play area
    Turn _turn = Turn::Left;
    void TellMissingPictures(CardImage& store) const;
    std::shared_ptr<IQELConversation> _conv;
    std::shared_ptr<const Conversation> _record; // shared with the game manager's index
    IQELGameBoard* _gameBoard = nullptr;         // a component of the own object
    TurnEndHandler _onFinished;
    TurnEndHandler _onRefresh;
    TurnEndHandler _onBack;
    ContentErrorHandler _onContentError;
    std::function<void(const std::string&)> _onNotice;
    Platform::Handle<QELIconButton> _backButton; // the latest draw's, owned by the spawner
    Platform::Handle<QELIconButton> _settingsButton;
    Platform::Handle<QELIconButton> _refreshButton;
    Platform::Handle<QELHistory> _history; // on a child of the own object
    std::vector<PhrasePtr> _wrongOptions;  // of the sentence's questions, until the answer attaches
    PhrasePtr _pressedWrong;               // the wrong option under the current press
    bool _picker = false;                  // the conversation being played is a picker
    int _ended = 0;
    bool _asked = false; // since the last LoadConversation
    bool _firstTime = true;
    std::uint64_t _draw = 0; // counts draws and ends: a board event of an older one is stale
};

} // namespace QEL

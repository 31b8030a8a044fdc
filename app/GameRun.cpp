/*
 * Builds the game scene, keeps pointers to its parts for the shell to poll, and starts the
 * conversation asked for by name. Build wires everything before the first Update. Update then
 * waits until the manager has its conversations, plays the name once and switches itself off. The
 * queries and ContentChanged are plain calls, so they still work after that.
 */
#include "app/GameRun.h"

#include "app/Autoplayer.h"
#include "board/QELFloatingBlocks.h"
#include "flow/QELGameManager.h"
#include "flow/QELPlayArea.h"
#include "flow/QELScratch.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "scene/GameScene.h"

namespace QEL
{

using namespace Platform;

GameRun& GameRun::Build(Scene& scene, std::string first)
{
    GameScene::Parts parts = GameScene::Build(scene);
    auto& run = scene.CreateObject("GameRun")->AddComponent<GameRun>();
    run._first = std::move(first);
    run._manager = parts.manager;
    run._playArea = parts.playArea;
    run._scratch = parts.scratch;
    run._focus = parts.focus;
    return run;
}

Autoplayer& GameRun::StartAutoplayer(std::uint64_t seed, const std::string& input)
{
    auto& player = Object()->GetScene().CreateObject("Autoplayer")->AddComponent<Autoplayer>();
    player.playArea = _playArea;
    player.scratch = _scratch;
    player.board = _playArea->GetComponent<QELFloatingBlocks>();
    player.seed = seed;
    player.focus = _focus;
    player.manager = _manager;
    player.method = Autoplayer::ParseMethod(input);
    autoplayer = &player;
    return player;
}

int GameRun::Ended() const
{
    return _playArea->Ended();
}

// A null scratch counts as no reward, and so does one hidden through a parent, since the whole
// hierarchy is checked.
bool GameRun::Settled() const
{
    return (_scratch == nullptr || !_scratch->Object()->ActiveInHierarchy()) &&
           _playArea->GetConversation() != nullptr;
}

void GameRun::Update()
{
    // The manager started up in the first frame; the named conversation follows in the next, or once
    // a large conversations file read off the game thread is in.
    if (!_first.empty() && _manager->ConversationsPending())
    {
        _manager->ShowLoading();
        // Returning while still enabled makes the next frame ask again.
        return;
    }
    // An empty name skips the lookup, so _unknown stays false.
    if (!_first.empty())
        _unknown = !_manager->PlayByName(_first, Turn::Left);
    // Without this, PlayByName would run again every frame.
    SetEnabled(false);
}

void GameRun::ContentChanged()
{
    _manager->ContentChanged();
}

} // namespace QEL

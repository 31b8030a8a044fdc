#include "app/GameRun.h"

#include "flow/QELPlayArea.h"
#include "media/QELAudioManager.h"
#include "media/QELHelper.h"
#include "model/ContentReader.h"
#include "model/QELPhrase.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "scene/GameScene.h"

#include <filesystem>
#include <stdexcept>

namespace QEL
{

using namespace Platform;

GameRun& GameRun::Build(Scene& scene, const std::string& dataDir, const std::string& first)
{
    const std::string path = (std::filesystem::path(dataDir) / "content" / "convs.json").string();
    std::vector<std::shared_ptr<Conversation>> convs;
    for (auto& c : ContentReader::ReadConversations(path, true))
        if (c->name && !c->dialogue.empty())
            convs.push_back(c);
    if (convs.empty())
        throw std::runtime_error("no playable conversation in " + path);
    size_t start = 0;
    if (!first.empty())
    {
        start = convs.size();
        for (size_t i = 0; i < convs.size() && start == convs.size(); ++i)
            if (*convs[i]->name == first)
                start = i;
        if (start == convs.size())
            throw std::runtime_error("--conversation: no conversation named \"" + first + "\" in " + path);
    }
    GameScene::Parts parts = GameScene::Build(scene);
    QELPhrase::ResetVocab();
    auto& run = scene.CreateObject("Game")->AddComponent<GameRun>();
    run._convs = std::move(convs);
    run._next = start;
    run._playArea = parts.playArea;
    return run;
}

void GameRun::Start()
{
    _playArea->SetOnFinished([this](PhrasePtr, Turn) {
        ++_ended;
        PlayNext();
    });
    _playArea->SetOnBack([this](PhrasePtr, Turn) { PlayNext(); });
    _playArea->SetOnRefresh([this](PhrasePtr, Turn) { PlayNext(); });
    QELHelper::Instance().SendMessageToRN(QELHelper::StartMessage);
    PlayNext();
}

void GameRun::PlayNext()
{
    const auto& conv = _convs[_next];
    _next = (_next + 1) % _convs.size();
    QELHelper::Instance().SendMessage("LogContent", *conv->name);
    if (QELAudioManager* audio = QELAudioManager::Instance())
        audio->MusicStart();
    _playArea->LoadConversation(conv, Turn::Left);
    _playArea->SetupScreen(2);
}

} // namespace QEL

// The game itself on fuzzed conversations: each conversation read from the input is handed to the
// real play area and board of the game scene, and played through the pointer for a bounded number of
// frames. Content errors are the game's to report; any crash, sanitizer report or exception that
// leaves a frame is a fault.
#include "board/BasicSlot.h"
#include "board/QELFloatingBlocks.h"
#include "cards/Card.h"
#include "cards/MovableChargedObject.h"
#include "cards/QELSentenceCard.h"
#include "flow/QELPlayArea.h"
#include "model/ContentError.h"
#include "model/ContentReader.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/core/Handle.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/SceneObject.h"
#include "platform/net/DataFolder.h"
#include "scene/GameScene.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace
{

using namespace QEL;
using namespace Platform;

// One game for the whole run, on a copy of the demo (its pictures on the device, nothing fetched).
struct Game
{
    Game()
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const char* part : {"content", "images"})
            std::filesystem::copy(std::filesystem::path(QEL_SOURCE_DIR) / "demo" / part, dir / part,
                                  std::filesystem::copy_options::recursive);
        driver.GetEngine().GetService<DataFolder>().SetPath(dir.string());
        parts = GameScene::Build(driver.GetScene());
        board = parts.playArea->GetComponent<QELFloatingBlocks>();
        driver.StepFrame();
    }

    Vec2 Pixels(Vec2 world) { return driver.ScreenPointOf({world.x, world.y, 0}); }

    // Drags the first attracted card a good way towards its slot, in a few frames.
    void DragOne()
    {
        for (IQELCard* c : board->GetSentenceCards())
        {
            auto* card = dynamic_cast<QELSentenceCard*>(c);
            auto* mover = card != nullptr ? card->Object()->GetComponent<MovableChargedObject>() : nullptr;
            SceneObject* slot = mover != nullptr ? mover->AttractCO() : nullptr;
            if (slot == nullptr || card->Selected() || slot->GetComponent<BasicSlot>() == nullptr)
                continue;
            const Vec2 from = card->GetSnapPoint();
            const Vec2 to = slot->GetComponent<BasicSlot>()->GetSnapPoint();
            driver.PointerDown(Pixels(from));
            for (int i = 1; i <= 6; ++i)
                driver.PointerMove(Pixels(from + (to - from) * (static_cast<float>(i) / 6.0f)));
            driver.PointerUp(Pixels(to));
            return;
        }
    }

    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qel-fuzz-play-" + std::to_string(::getpid()));
    HeadlessDriver driver{1280, 800, 1.0f / 30.0f};
    GameScene::Parts parts;
    QELFloatingBlocks* board = nullptr;
};

Game& TheGame()
{
    static Game game;
    return game;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The frame loop logs what a hook throws and plays on; for the fuzzer that is a crash to keep.
    Platform::Log::SetSink([](Platform::Log::Level level, std::string_view line) {
        if (level != Platform::Log::Level::Error)
            return;
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        std::abort();
    });
    TheGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view json(reinterpret_cast<const char*>(data), size);
    Platform::Random::SeedAll(1);
    std::vector<std::shared_ptr<Conversation>> conversations;
    try
    {
        conversations = ContentReader::ParseConversations(json, "convs.json", false);
    }
    catch (const ContentError&)
    {
        return 0;
    }
    Game& game = TheGame();
    game.driver.Seed(1); // each input plays from the same numbers
    for (size_t i = 0; i < conversations.size() && i < 3; ++i)
    {
        try
        {
            game.parts.playArea->LoadConversation(conversations[i], Turn::Left);
        }
        catch (const ContentError&)
        {
            continue;
        }
        // A bounded number of frames: a drag every few, a swipe once the sentence is ready.
        for (int frame = 0; frame < 240 && game.parts.playArea->GetConversation() != nullptr; ++frame)
        {
            if (frame % 20 == 5)
                game.DragOne();
            if (game.board->IsReady())
            {
                const float dx = game.board->ShownTurn() == Turn::Left ? 300.0f : -300.0f;
                game.driver.PointerDown({640, 790});
                game.driver.PointerMove({640 + dx / 2, 790});
                game.driver.PointerUp({640 + dx, 790});
            }
            game.driver.StepFrame();
        }
    }
    return 0;
}

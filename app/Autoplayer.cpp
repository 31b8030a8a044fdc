#include "app/Autoplayer.h"

#include "board/BasicSlot.h"
#include "board/MovableChargedObject.h"
#include "board/QELFloatingBlocks.h"
#include "cards/Card.h"
#include "cards/QELSentenceCard.h"
#include "flow/QELScratch.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"

#include <vector>

namespace QEL
{

using namespace Platform;

void Autoplayer::Start()
{
    _random.Seed(seed);
    StartRoutine(Play());
}

Routine Autoplayer::Play()
{
    Input& input = GetEngine().GetInput();
    const Screen& screen = GetEngine().GetService<Screen>();
    const Camera& camera = GetEngine().GetService<Camera>();
    auto pixels = [&camera](Vec2 world) { return camera.WorldToScreen(world); };
    co_await Wait(SettleTime);
    while (true)
    {
        if (scratch != nullptr && scratch->Object()->ActiveInHierarchy())
        {
            co_await Scratch();
            continue;
        }
        if (board->IsReady())
        {
            // Press in the empty sky under the top wall and slide away from the speaker.
            const Vec2 sky{0.5f * static_cast<float>(screen.Width()),
                           static_cast<float>(screen.Height()) - 10.0f};
            const float dx =
                (board->ShownTurn() == Turn::Left ? 0.15f : -0.15f) * static_cast<float>(screen.Width());
            input.QueuePress(sky);
            co_await NextFrame();
            input.QueueMove({sky.x + 0.5f * dx, sky.y});
            co_await NextFrame();
            input.QueueRelease({sky.x + dx, sky.y});
            while (board->IsReady())
                co_await NextFrame();
            co_await Wait(SettleTime);
            continue;
        }
        std::vector<QELSentenceCard*> attracted;
        QELSentenceCard* correct = nullptr;
        for (IQELCard* c : board->GetSentenceCards())
        {
            auto* card = dynamic_cast<QELSentenceCard*>(c);
            auto* mover = card != nullptr ? card->Object()->GetComponent<MovableChargedObject>() : nullptr;
            if (mover == nullptr || mover->AttractCO() == nullptr || card->Selected() ||
                !card->GetCard()->Object()->ActiveSelf())
                continue;
            attracted.push_back(card);
            PhrasePtr phrase = board->PhraseOf(card);
            if (correct == nullptr && phrase != nullptr && phrase->IsCorrectChoice())
                correct = card;
        }
        if (attracted.empty())
        {
            co_await Wait(0.25f);
            continue;
        }
        QELSentenceCard* next =
            correct != nullptr
                ? correct
                : attracted[static_cast<size_t>(_random.Range(0, static_cast<int>(attracted.size())))];
        SceneObject* slot = next->Object()->GetComponent<MovableChargedObject>()->AttractCO();
        const Vec2 from = next->GetSnapPoint();
        const Vec2 to = slot->GetComponent<BasicSlot>()->GetSnapPoint();
        input.QueuePress(pixels(from));
        co_await NextFrame();
        for (int i = 1; i <= DragFrames && !next->Selected(); ++i)
        {
            input.QueueMove(pixels(from + (to - from) * (static_cast<float>(i) / DragFrames)));
            co_await NextFrame();
        }
        input.QueueRelease(pixels(to));
        co_await Wait(SettleTime);
    }
}

Routine Autoplayer::Scratch()
{
    Input& input = GetEngine().GetInput();
    const Screen& screen = GetEngine().GetService<Screen>();
    const Camera& camera = GetEngine().GetService<Camera>();
    co_await Wait(1.0f); // the screen is taken in first
    // Rub across the card in strokes a little apart, as a finger does, until the cover is off.
    const Vec2 mid{0.5f * static_cast<float>(screen.Width()), 0.5f * static_cast<float>(screen.Height())};
    const float reach = 0.25f * static_cast<float>(screen.Width());
    const float step = 0.06f * static_cast<float>(screen.Height());
    for (int stroke = 0; stroke < 10 && !scratch->IsScratched(); ++stroke)
    {
        const float y = mid.y + step * static_cast<float>(stroke % 5 - 2);
        const float from = stroke % 2 == 0 ? -reach : reach;
        input.QueuePress({mid.x + from, y});
        co_await NextFrame();
        for (int i = 1; i <= 30; ++i)
        {
            input.QueueMove({mid.x + from * (1.0f - 2.0f * static_cast<float>(i) / 30.0f), y});
            co_await NextFrame();
        }
        input.QueueRelease({mid.x - from, y});
        co_await Wait(0.3f);
    }
    co_await Wait(1.0f);
    if (scratch->_doneButton != nullptr && scratch->_doneButton->ActiveInHierarchy())
    {
        const Vec3 at = scratch->_doneButton->Position();
        const Vec2 px = camera.WorldToScreen(Vec2{at.x, at.y});
        input.QueuePress(px);
        input.QueueRelease(px);
    }
    co_await Wait(SettleTime);
}

} // namespace QEL

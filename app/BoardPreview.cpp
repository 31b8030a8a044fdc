/*
 * Puts one chosen sentence on a playable board and keeps redrawing it. Build first has OneSentence
 * cut the conversation down to that sentence, then creates the canvas, sky, sounds, effects,
 * applause and board, and last the BoardDirector that runs them. The director's Draw sets up a
 * turn, and its turn-end callback calls Draw again for the other side, so the cycle has no end of
 * its own. With autoplay on, the Play routine supplies the pointer input that a person would
 * otherwise give.
 */
#include "app/BoardPreview.h"

#include "board/BasicSlot.h"
#include "board/Boundary.h"
#include "board/BoundaryType.h"
#include "board/QELFloatingBlocks.h"
#include "board/QELSpawner.h"
#include "cards/Card.h"
#include "cards/MovableChargedObject.h"
#include "cards/QELApplause.h"
#include "cards/QELSentenceCard.h"
#include "media/CardImage.h"
#include "media/QELAudioManager.h"
#include "model/ContentReader.h"
#include "model/QELConversation.h"
#include "model/QELPhrase.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Resources.h"
#include "scene/BoardTemplates.h"
#include "scene/GameScene.h"
#include "scene/WidgetTemplates.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace QEL
{

using namespace Platform;

namespace
{

// Draws the one sentence the way the play area draws a turn, again and again, the sides taking turns.
class BoardDirector : public Component
{
public:
    // Must be set before Start, which draws from it at once. It is shared by each redraw and stays
    // unchanged.
    std::shared_ptr<const Conversation> record; // the chosen sentence alone, ending the conversation
    // Not owned. It has to be set before Start and stay alive as long as the director uses it.
    QELFloatingBlocks* board = nullptr;

    // Called by Start and then by the callback at each turn's end. The walls, pictures and
    // callbacks are in place before Show begins the turn.
    void Draw(Turn turn)
    {
        auto* spawner = board->GetComponent<QELSpawner>();
        // Comes before the new walls are spawned, as this runs again for each turn.
        spawner->Clear();
        for (BoundaryType edge : {BoundaryType::Left, BoundaryType::Right, BoundaryType::Top})
            spawner->SpawnBoundary(board->Object())->Draw(edge);
        // A new conversation for each draw, since switching the turn changes its state; the record
        // beneath it is const and can be reused.
        auto conv = std::make_shared<QELConversation>(record);
        GetEngine().GetService<CardImage>().LoadImages(conv->GetImages());
        board->Init(conv, turn);
        // Capturing the shared pointer by value keeps the conversation alive for as long as the
        // board holds this callback.
        board->SetOnTurnBegin([conv](Turn) { conv->SwitchTurn(true); });
        // The side that just ended picks the next one: Left is followed by Right, and Right by
        // Left.
        board->SetOnTurnEnd([this](Turn t) { Draw(t == Turn::Left ? Turn::Right : Turn::Left); });
        board->Show(turn);
    }

    // Read once, in Start; setting it later has no effect.
    bool autoplay = false;

protected:
    void Start() override
    {
        // Drawn before Play is started, so the routine finds a board that already has its sentence
        // and turn.
        Draw(Turn::Left);
        if (autoplay)
            StartRoutine(Play());
    }

private:
    Vec2 ScreenOf(Vec2 world) const { return GetEngine().GetService<Camera>().WorldToScreen(world); }

    // Plays by itself through the pointer, slowly enough to be watched: each attracted card is
    // dragged onto its slot, then the sentence is swiped away from the speaker.
    Routine Play()
    {
        Input& input = GetEngine().GetInput();
        const Screen& screen = GetEngine().GetService<Screen>();
        const Vec2 sky{0.5f * static_cast<float>(screen.Width()),
                       static_cast<float>(screen.Height()) - 10.0f};
        co_await Wait(2.0f);
        while (true)
        {
            if (board->IsReady())
            {
                // Long enough for the swipe hint's pause and its first slide.
                co_await Wait(7.5f);
                // A fixed distance in pixels, whatever the screen width: from the middle of a
                // 1280-pixel screen, x goes from 640 to 940, or to 340 for the right speaker.
                const float dx = board->ShownTurn() == Turn::Left ? 300.0f : -300.0f;
                input.QueuePress(sky);
                co_await NextFrame();
                input.QueueMove({sky.x + 0.5f * dx, sky.y});
                co_await NextFrame();
                input.QueueRelease({sky.x + dx, sky.y});
                // Gives the send and the redraw time to happen before the board is asked again
                // whether it is ready.
                co_await Wait(5.0f);
                continue;
            }
            QELSentenceCard* next = nullptr;
            for (IQELCard* c : board->GetSentenceCards())
            {
                auto* card = dynamic_cast<QELSentenceCard*>(c);
                auto* mov = card != nullptr ? card->Object()->GetComponent<MovableChargedObject>() : nullptr;
                // Takes the first card that is attracted, unselected and active. Whether it is the
                // correct choice is not considered.
                if (mov != nullptr && mov->AttractCO() != nullptr && !card->Selected() &&
                    card->GetCard()->Object()->ActiveSelf() && next == nullptr)
                    next = card;
            }
            if (next == nullptr)
            {
                co_await Wait(0.5f);
                continue;
            }
            // Nothing has suspended since the search, so the attracting object found there is
            // still the one returned here.
            SceneObject* slot = next->Object()->GetComponent<MovableChargedObject>()->AttractCO();
            const Vec2 from = next->GetSnapPoint();
            const Vec2 to = slot->GetComponent<BasicSlot>()->GetSnapPoint();
            input.QueuePress(ScreenOf(from));
            co_await NextFrame();
            // Forty even steps, one each frame: i = 10 is a quarter of the way. Ends early once
            // the card is selected.
            for (int i = 1; i <= 40 && !next->Selected(); ++i)
            {
                input.QueueMove(ScreenOf(from + (to - from) * (static_cast<float>(i) / 40.0f)));
                co_await NextFrame();
            }
            // Queued even after an early end, so that the press is always matched by a release.
            input.QueueRelease(ScreenOf(to));
            co_await Wait(2.5f);
        }
    }
};

// Returns a conversation holding just the chosen sentence, or throws with a message that quotes
// what was wrong.
std::shared_ptr<const Conversation> OneSentence(const std::string& dataDir, const std::string& choice)
{
    // The last colon is the separator, so a name may contain colons itself: "A:B:2" means
    // conversation "A:B", sentence 2.
    const size_t colon = choice.rfind(':');
    if (colon == std::string::npos)
        throw std::invalid_argument("--sentence: expected NAME:INDEX, got \"" + choice + "\"");
    const std::string name = choice.substr(0, colon);
    size_t index = 0;
    try
    {
        // Text without a leading number and numbers too large both throw, and become the one
        // message below. A negative such as "-1" wraps to a huge value, which the range check
        // further down refuses.
        index = std::stoul(choice.substr(colon + 1));
    }
    catch (const std::exception&)
    {
        throw std::invalid_argument("--sentence: the index of \"" + choice + "\" is not a number");
    }
    const std::string path = (std::filesystem::path(dataDir) / "content" / "convs.json").string();
    std::shared_ptr<Conversation> found;
    for (const auto& c : ContentReader::ReadConversations(path, true))
    {
        // The name is optional in the content, so conversations without one are passed over.
        if (c->name && *c->name == name)
            found = c; // the later of two with one name is played
    }
    if (!found)
        throw std::invalid_argument("--sentence: no conversation named \"" + name + "\" in " + path);
    // Indexes count from 0: with 4 sentences, 3 is the last one accepted. An empty dialogue
    // refuses every index.
    if (index >= found->dialogue.size())
        throw std::invalid_argument("--sentence: \"" + name + "\" has " +
                                    std::to_string(found->dialogue.size()) + " sentences, numbered from 0");
    // A copy, so the conversation's other fields are kept while the loaded one stays as it was.
    auto one = std::make_shared<Conversation>(*found);
    Sentence sentence = found->dialogue[index];
    // The link to a following sentence is cleared, because the other sentences are not in the
    // copy.
    sentence.next = NextValue();
    one->dialogue = {sentence};
    return one;
}

} // namespace

void BoardPreview::Build(Scene& scene, const std::string& dataDir, const std::string& sentence, bool autoplay)
{
    Engine& engine = scene.GetEngine();
    // Done before any object is created, so a bad choice throws while the scene is still
    // untouched.
    std::shared_ptr<const Conversation> record = OneSentence(dataDir, sentence);
    const Screen& screen = engine.GetService<Screen>();

    SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* sky = scene.CreateObject("Sky", canvas);
    sky->SetSize({static_cast<float>(screen.Width()), static_cast<float>(screen.Height())});
    sky->AddComponent<Image>().SetColor({0.85f, 0.93f, 0.98f, 1});

    Resources& resources = engine.GetService<Resources>();
    scene.Instantiate([&](SceneObject& root) {
        root.SetName("Audio");
        auto& audio = root.AddComponent<QELAudioManager>();
        // The source is assigned before the cues are loaded into the manager.
        audio._sound = &root.AddComponent<AudioSource>();
        GameScene::LoadCues(audio, resources);
    });
    scene.Instantiate(BoardTemplates::Effects(), nullptr);
    // Made before the board, whose template takes the applause as an argument.
    auto* applause = scene.Instantiate(WidgetTemplates::Applause(), canvas, {})->GetComponent<QELApplause>();
    SceneObject* boardObject = scene.Instantiate(BoardTemplates::Board(applause), canvas, {});

    auto& director = scene.CreateObject("BoardDirector")->AddComponent<BoardDirector>();
    // These fields are filled after the component is added but must be complete before its Start
    // runs, as Start uses all three.
    director.record = std::move(record);
    director.board = boardObject->GetComponent<QELFloatingBlocks>();
    director.autoplay = autoplay;
}

} // namespace QEL

#pragma once

#include "board/BasicSlot.h"
#include "board/BasicSlots.h"
#include "board/QELFloatingBlocks.h"
#include "board/QELSpawner.h"
#include "board/QELSwipeHint.h"
#include "cards/Card.h"
#include "cards/MovableChargedObject.h"
#include "cards/QELApplause.h"
#include "cards/QELSentenceCard.h"
#include "media/QELAudioManager.h"
#include "media/QELEffectsManger.h"
#include "media/QELHelper.h"
#include "model/ContentReader.h"
#include "model/QELConversation.h"
#include "model/QELPhrase.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Random.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/Text.h"
#include "platform/host/HostBridge.h"
#include "scene/BoardTemplates.h"
#include "scene/WidgetTemplates.h"

#include <memory>
#include <string>
#include <vector>

// The game's board from the scene's templates on a headless screen (2400 x 1080 unless told), one physics
// step a frame, with the audio manager (its cue source's volume tells the last cue: 0.15 the water push, 0.5
// the wood tap), the effects, the applause and a host that records what it is sent. Play lays a
// conversation's first sentence out the way the play area does: Init, the turn handlers, Show.
class BoardTable
{
public:
    static constexpr float Frame = 0.02f; // seconds

    explicit BoardTable(int width = 2400, int height = 1080) : driver(width, height, Frame)
    {
        // The same drift every run, so that a failure repeats; a test may seed again for other drift.
        driver.Seed(1);
        Platform::HostBridge::SetDesktopHost(
            [this](const std::string&, const std::string&, const std::string& m) { messages.push_back(m); });
        Platform::Scene& scene = driver.GetScene();
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Platform::Canvas>();
        auto clip = Platform::AudioClip::FromSamples(std::vector<std::int16_t>(441, 100), 1, 44100, "cue");
        scene.Instantiate([&](Platform::SceneObject& root) {
            sound = &root.AddComponent<Platform::AudioSource>();
            auto& m = root.AddComponent<QEL::QELAudioManager>();
            m._sound = sound;
            m._tap = m._waterPush = m._matchOk = m._oops = m._woodTap = m._punch = clip;
        });
        effects =
            scene.Instantiate(QEL::BoardTemplates::Effects(), nullptr)->GetComponent<QEL::QELEffectsManger>();
        applause =
            scene.Instantiate(QEL::WidgetTemplates::Applause(), canvas, {})->GetComponent<QEL::QELApplause>();
        boardObject = scene.Instantiate(QEL::BoardTemplates::Board(applause), canvas, {});
        board = boardObject->GetComponent<QEL::QELFloatingBlocks>();
        spawner = boardObject->GetComponent<QEL::QELSpawner>();
    }
    ~BoardTable() { Platform::HostBridge::SetDesktopHost(nullptr); }

    // `dialogue` is the JSON array of the conversation's sentences.
    void Play(const std::string& dialogue, QEL::Turn turn = QEL::Turn::Left)
    {
        auto record =
            QEL::ContentReader::ParseConversations(
                R"([{"name":"t 1","vocabulary":{},"dialogue":)" + dialogue + "}]", "convs.json", true)
                .at(0);
        conv = std::make_shared<QEL::QELConversation>(record);
        Draw(turn);
    }

    // The next sentence, as the play area draws it: the spawner cleared, then Init and Show.
    void Draw(QEL::Turn turn)
    {
        // Inside a frame, as the play area's draw is: its shuffles take the engine's seeds.
        const Platform::Random::SeedScope seeds(
            driver.GetEngine().GetService<Platform::RandomSource>().Seeds());
        spawner->Clear();
        board->Init(conv, turn);
        board->SetOnTurnBegin([this](QEL::Turn t) {
            begins.push_back(t);
            conv->SwitchTurn(true);
        });
        board->SetOnTurnEnd([this](QEL::Turn t) {
            ends.push_back(t);
            endTimes.push_back(driver.GetClock().Time());
        });
        board->Show(turn);
    }

    QEL::QELSentenceCard* Card(const std::string& text, int nth = 0) const
    {
        for (QEL::IQELCard* c : board->GetSentenceCards())
            if (c->GetText() == text && nth-- == 0)
                return dynamic_cast<QEL::QELSentenceCard*>(c);
        return nullptr;
    }
    QEL::BasicSlots* Rail() const { return dynamic_cast<QEL::BasicSlots*>(board->Rail()); }
    Platform::SceneObject* Slot(int i) const { return Rail()->GetSlot(i); }
    static Platform::SceneObject* Target(QEL::QELSentenceCard* c)
    {
        return c->Object()->GetComponent<QEL::MovableChargedObject>()->AttractCO();
    }
    static bool Visible(QEL::QELSentenceCard* c) { return c->GetCard()->Object()->ActiveSelf(); }

    // Drags the card by the pointer onto its slot (or onto `slot`) and lets go once it has attached.
    void Attach(QEL::QELSentenceCard* c, Platform::SceneObject* slot = nullptr)
    {
        const Platform::Vec2 from = c->GetSnapPoint();
        slot = slot != nullptr ? slot : Target(c);
        const Platform::Vec2 to = slot->GetComponent<QEL::BasicSlot>()->GetSnapPoint();
        driver.PointerDown(ScreenPoint(from));
        for (int i = 1; i <= 20 && !c->Selected(); ++i)
            driver.PointerMove(ScreenPoint(from + (to - from) * (static_cast<float>(i) / 20.0f)));
        driver.PointerUp(ScreenPoint(to));
        driver.AdvanceSeconds(0.2f);
    }

    // A press in the empty sky by the top edge and a release `dx` pixels to the side.
    void Swipe(float dx)
    {
        const Platform::Vec2 at{1200, 1070};
        driver.PointerDown(at);
        driver.PointerMove({at.x + dx * 0.5f, at.y});
        driver.PointerUp({at.x + dx, at.y});
    }

    std::vector<std::string> Spoken() const
    {
        std::vector<std::string> said;
        const std::string head = R"({"Action": "Speak", "Value": ")";
        for (const std::string& m : messages)
            if (m.rfind(head, 0) == 0)
                said.push_back(m.substr(head.size(), m.size() - head.size() - 2));
        return said;
    }
    bool BubblesOn() const
    {
        return effects->_bubbles->GetComponent<Platform::ParticleEffect>()->IsEmitting();
    }
    Platform::Vec2 ScreenPoint(Platform::Vec2 world) { return driver.ScreenPointOf({world.x, world.y, 0}); }

    Platform::HeadlessDriver driver;
    Platform::SceneObject* canvas = nullptr;
    Platform::AudioSource* sound = nullptr;
    QEL::QELEffectsManger* effects = nullptr;
    QEL::QELApplause* applause = nullptr;
    Platform::SceneObject* boardObject = nullptr;
    QEL::QELFloatingBlocks* board = nullptr;
    QEL::QELSpawner* spawner = nullptr;
    std::shared_ptr<QEL::QELConversation> conv;
    std::vector<std::string> messages;
    std::vector<QEL::Turn> begins;
    std::vector<QEL::Turn> ends;
    std::vector<double> endTimes;
};

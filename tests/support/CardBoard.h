#pragma once

#include "cards/MovableChargedObject.h"
#include "cards/QELSentenceCard.h"
#include "media/QELAudioManager.h"
#include "model/Phrase.h"
#include "model/QELPhrase.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/physics/Rigidbody2D.h"
#include "scene/SentenceCardTemplate.h"
#include "scene/StandInSlot.h"

#include <cmath>
#include <string>
#include <vector>

// A headless board for the cards' tests: a 2400 x 1080 screen (world x within +-11.1, y within
// +-5), frames of one physics step each, a canvas, the audio manager (its cue source's volume
// shows which cue played last), and sentence cards and slots made from the scene's templates.
class CardBoard
{
public:
    static constexpr float Frame = 0.02f; // seconds: one physics step a frame

    CardBoard()
    {
        Platform::Scene& scene = driver.GetScene();
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Platform::Canvas>();
        auto clip = Platform::AudioClip::FromSamples(std::vector<std::int16_t>(441, 100), 1, 44100, "cue");
        scene.Instantiate([&](Platform::SceneObject& root) {
            root.SetName("Audio");
            sound = &root.AddComponent<Platform::AudioSource>();
            auto& m = root.AddComponent<QEL::QELAudioManager>();
            m._sound = sound;
            m._tap = m._waterPush = m._matchOk = m._oops = m._woodTap = m._punch = clip;
        });
        sound->SetVolume(1.0f);
    }

    Platform::SceneObject* Slot(Platform::Vec2 at, Platform::Rgba color = {0.2f, 0.6f, 0.3f, 1})
    {
        Platform::SceneObject* slot =
            driver.GetScene().Instantiate(QEL::StandInSlot::Template(), canvas, {at.x, at.y, 0});
        slot->GetComponent<QEL::StandInSlot>()->Init(0, 1);
        slot->SetPosition({at.x, at.y, 0});
        slot->GetComponent<Platform::Image>()->SetColor(color);
        objects.push_back(slot);
        return slot;
    }

    QEL::QELSentenceCard* Card(Platform::Vec2 at, const std::string& text = "card",
                               const std::string& type = "")
    {
        Platform::SceneObject* o =
            driver.GetScene().Instantiate(QEL::SentenceCardTemplate::Make(), canvas, {at.x, at.y, 0});
        QEL::Phrase p;
        p.text = text;
        if (!type.empty())
            p.type = type;
        auto* card = o->GetComponent<QEL::QELSentenceCard>();
        card->SetSlotHint(slotHint); // the cards of one board share it, as the game's board does
        card->Show(std::make_shared<QEL::QELPhrase>(p, false, false), 0, QEL::Turn::Left, 1);
        objects.push_back(o);
        return card;
    }

    // Every card acts with every card and slot made so far.
    void Link()
    {
        for (Platform::SceneObject* o : objects)
            if (auto* card = o->GetComponent<QEL::QELSentenceCard>())
                card->SetCardsAndSlots(objects);
    }

    // Past the starting float phase; then puts each card where it is asked to be.
    void PastFloatPhase() { driver.AdvanceSeconds(1.2f); }

    static QEL::MovableChargedObject& Mov(QEL::QELSentenceCard* c)
    {
        return *c->Object()->GetComponent<QEL::MovableChargedObject>();
    }
    static Platform::Rigidbody2D& Body(QEL::QELSentenceCard* c)
    {
        return *c->Object()->GetComponent<Platform::Rigidbody2D>();
    }
    static void Put(QEL::QELSentenceCard* c, Platform::Vec2 at) { c->Object()->SetPosition({at.x, at.y, 0}); }
    static float Distance(Platform::Vec2 a, Platform::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
    // Presses on the card and moves the pointer along a line, a frame a step, until the card
    // would be at `to` (world units); the pointer stays down.
    void DragCard(QEL::QELSentenceCard* c, Platform::Vec2 to, int steps = 20)
    {
        const Platform::Vec2 from = c->GetSnapPoint();
        driver.PointerDown(ScreenPoint(from));
        for (int i = 1; i <= steps; ++i)
            driver.PointerMove(
                ScreenPoint(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps))));
    }
    Platform::Vec2 ScreenPoint(Platform::Vec2 world) { return driver.ScreenPointOf({world.x, world.y, 0}); }
    bool OopsPlayed() const { return sound->Volume() == 0.4f; }

    Platform::HeadlessDriver driver{2400, 1080, Frame};
    Platform::SceneObject* canvas = nullptr;
    Platform::AudioSource* sound = nullptr;
    std::vector<Platform::SceneObject*> objects;
    std::shared_ptr<QEL::SlotHint> slotHint = std::make_shared<QEL::SlotHint>();
};

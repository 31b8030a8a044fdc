/*
 * Builds the board's objects from templates: each function returns a callable that names a root
 * object, adds its components and children, and stores pointers to them in the controlling
 * component. Nothing is created until a template is instantiated. Templates nest by value: the
 * rail carries the slot template, and the spawner receives the rail's along with the others
 * through Fill, which Board calls on each new board. Slots, rail and effects get no size here, so
 * whoever instantiates them has to lay them out.
 */
#include "scene/BoardTemplates.h"

#include "layout/Dimensions.h"

#include "board/BasicSlot.h"
#include "board/BasicSlots.h"
#include "board/QELFloatingBlocks.h"
#include "board/QELSpawner.h"
#include "media/QELEffectsManger.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/Text.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/BuoyancyEffector2D.h"
#include "platform/physics/FixedJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "scene/SentenceCardTemplate.h"
#include "scene/WallTemplate.h"
#include "scene/WidgetTemplates.h"

namespace QEL
{

using namespace Platform;

namespace
{

const Rgba kWater{0.16f, 0.47f, 0.8f, 0.85f};
const Rgba kSlotInk{0.13f, 0.18f, 0.26f, 1.0f};

} // namespace

// One recipe for two effects, the bubbles and the trail, so a change here alters both. The discs
// grow from 0.12 to 0.26 over their life and are tinted from three translucent near-whites.
ParticleEffect::Settings BoardTemplates::BubbleSettings()
{
    ParticleEffect::Settings s;
    s.rate = 28.0f;
    s.lifetimeMin = 3.0f;
    s.lifetimeMax = 5.0f;
    s.speedMin = 1.5f;
    s.speedMax = 3.0f;
    s.direction = {0.0f, 0.0f, 1.0f}; // along local z: the turn about y aims it across the screen
    s.spread = 50.0f;
    s.gravity = {0.0f, 1.1f};
    s.drag = 0.4f;
    s.sizeStart = 0.12f;
    s.sizeEnd = 0.26f;
    s.colors = {{1, 1, 1, 0.75f}, {0.8f, 0.93f, 1, 0.7f}, {0.65f, 0.85f, 1, 0.65f}};
    s.shape = ParticleEffect::Shape::Disc;
    s.playOnAwake = false;
    s.seed = 7;
    return s;
}

// A single burst: with a rate of 0 and no loop, all 160 pieces come from the burst, and another
// shower needs the effect to be played again. Gravity points down here, against the upward pull on
// the bubbles.
ParticleEffect::Settings BoardTemplates::ConfettiSettings()
{
    ParticleEffect::Settings s;
    s.loop = false;
    s.duration = 0.1f;
    s.rate = 0.0f;
    s.burst = 160;
    s.lifetimeMin = 1.8f;
    s.lifetimeMax = 2.8f;
    s.speedMin = 4.0f;
    s.speedMax = 9.0f;
    s.spread = 360.0f;
    s.gravity = {0.0f, -6.0f};
    s.drag = 1.3f;
    s.sizeStart = 0.18f;
    s.sizeEnd = 0.12f;
    s.spinMax = 400.0f;
    s.colors = {{0.9607843f, 0.4745098f, 0.227451f, 1},   {0.6627451f, 0.3529412f, 0.6313726f, 1},
                {0.5215f, 0.7529412f, 0.9764706f, 1},     {0.682353f, 0.6117647f, 0.2705882f, 1},
                {0.05882353f, 0.1254902f, 0.5019608f, 1}, {0.9905f, 0.8451f, 0.6588f, 1}};
    s.fadeOut = 0.3f;
    s.playOnAwake = false;
    s.seed = 11;
    return s;
}

ObjectTemplate BoardTemplates::Slot()
{
    return [](SceneObject& root) {
        root.SetName("Slot");
        root.AddComponent<Image>();
        root.AddComponent<BoxCollider2D>();
        // The mass sets how deep the slot floats. At 200 kg per square unit, a slot 3.4 wide
        // carries 100 kg at a depth of 100 / (200 * 3.4), about 0.15 of its 0.8 height. Changing
        // the mass or the slot's size moves the waterline. Settings not named here keep the
        // defaults of Rigidbody2DDef, so the body is dynamic.
        root.AddComponent<Rigidbody2D>(Rigidbody2DDef{
            .mass = SlotMass, .gravityScale = 1.0f, .linearDrag = SlotDrag, .fixedRotation = true});
        // Loose until a card attaches: the rail connects and enables it.
        root.AddComponent<FixedJoint2D>().SetEnabled(false);
        auto& slot = root.AddComponent<BasicSlot>();
        slot.SetCharge(SlotCharge);
        SceneObject* label = root.GetScene().CreateObject("SlotText", &root);
        slot._text = &label->AddComponent<Text>();
        slot._text->SetColor(kSlotInk);
    };
}

ObjectTemplate BoardTemplates::Slots()
{
    return [](SceneObject& root) {
        root.SetName("Slots");
        // The water is drawn first, behind the slots that float in it.
        SceneObject* base = root.GetScene().CreateObject("Base", &root);
        base->AddComponent<Image>().SetColor(kWater);
        base->AddComponent<BoxCollider2D>();
        // The water has a collider and an effector but no Rigidbody2D of its own: it acts on the
        // bodies that enter it and is not itself pushed about.
        base->AddComponent<BuoyancyEffector2D>(BuoyancyEffector2DDef{.linearDrag = WaterDrag});
        auto& rail = root.AddComponent<BasicSlots>();
        // Only the recipe is handed over. This template creates no slot, so a fresh rail holds
        // just its water.
        rail._slotTemplate = Slot();
        rail._base = base;
        rail._velocity = DriveVelocity;
        rail._smoothing = DriveSmoothing;
    };
}

ObjectTemplate BoardTemplates::PlainCard()
{
    return [](SceneObject& root) {
        // Read when a card is instantiated, not when the template is made, so a stored template
        // follows the dimensions valid at that moment. The root and its face must get the same
        // size.
        const Vec2 size = Dimensions::Of(root.GetEngine()).GetSentenceCardSize();
        root.SetName("PlainCard");
        root.SetSize(size);
        SentenceCardTemplate::Face(root, size);
    };
}

ObjectTemplate BoardTemplates::Effects()
{
    return [](SceneObject& root) {
        root.SetName("Effects");
        Scene& scene = root.GetScene();
        auto& effects = root.AddComponent<QELEffectsManger>();
        effects._bubbles = scene.CreateObject("Bubbles", &root);
        effects._bubbles->AddComponent<ParticleEffect>(BubbleSettings());
        effects._confetti = scene.CreateObject("Confetti", &root);
        effects._confetti->AddComponent<ParticleEffect>(ConfettiSettings());
        effects._confetti2 = scene.CreateObject("Confetti2", &root);
        // Built from the same settings as the first confetti, seed included; being a separate
        // object, it can be placed and played independently.
        effects._confetti2->AddComponent<ParticleEffect>(ConfettiSettings());
        effects._trail = scene.CreateObject("Trail", &root);
        effects._trail->AddComponent<ParticleEffect>(BubbleSettings());
    };
}

// Overwrites the spawner's templates and creates no objects, so it has to run before the spawner
// first instantiates one of them.
void BoardTemplates::Fill(QELSpawner& spawner)
{
    spawner._cardTemplate = PlainCard();
    spawner._sentenceCardTemplate = SentenceCardTemplate::Make();
    spawner._slotsTemplate = Slots();
    spawner._boundaryTemplate = WallTemplate::Make();
    spawner._turnIndicatorTemplate = WidgetTemplates::TurnIndicator();
    spawner._iconButtonTemplate = WidgetTemplates::IconButton();
    spawner._swipeHint = WidgetTemplates::SwipeHint();
}

ObjectTemplate BoardTemplates::Board(QELApplause* applause)
{
    // The pointer is captured as it is, so the applause must exist before the template is made and
    // outlive its use.
    return [applause](SceneObject& root) {
        root.SetName("Board");
        // Filled before the next component is added, so the spawner already has its templates when
        // the floating blocks join it.
        Fill(root.AddComponent<QELSpawner>());
        root.AddComponent<QELFloatingBlocks>(QELFloatingBlocksDef{.applause = applause});
    };
}

} // namespace QEL

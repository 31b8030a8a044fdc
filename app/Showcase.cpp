#include "app/Showcase.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Tween.h"
#include "platform/graphics/Button.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Resources.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/Text.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/BuoyancyEffector2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "scene/BoardTemplates.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace QEL
{

using namespace Platform;

namespace
{

const Rgba kInk{0.13f, 0.18f, 0.26f, 1.0f};
const Rgba kPaper{1.0f, 1.0f, 1.0f, 1.0f};
const Rgba kCaption{0.96f, 0.93f, 0.86f, 1.0f};

// Pictures drawn in code, so the showcase needs no downloaded content: each pixel is coloured by
// the first shape of the list that holds it.
using Shade = std::uint32_t (*)(float x, float y); // x, y in 0..1 from the top-left; 0xRRGGBBAA

std::shared_ptr<Sprite> Draw(int size, Shade shade)
{
    auto picture = std::make_shared<Picture>(size, size, std::vector<std::uint8_t>{});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            picture->SetPixel(x, y,
                              shade((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                                    (static_cast<float>(y) + 0.5f) / static_cast<float>(size)));
    return Sprite::Create(std::move(picture));
}

std::uint32_t Sun(float x, float y)
{
    float r = std::hypot(x - 0.5f, y - 0.5f);
    if (r < 0.22f)
        return 0xffd23fffu;
    float angle = std::atan2(y - 0.5f, x - 0.5f);
    if (r < 0.4f && std::fabs(std::sin(angle * 6.0f)) > 0.8f)
        return 0xffa62bffu;
    return 0x9bd4f5ffu;
}

// A house with its chimney and door on the right, so a mirrored copy is easy to tell.
std::uint32_t House(float x, float y)
{
    if (x > 0.62f && x < 0.72f && y > 0.18f && y < 0.42f)
        return 0x6b4f3aff; // chimney
    if (y > 0.48f && y < 0.88f && x > 0.2f && x < 0.8f)
    {
        if (x > 0.56f && x < 0.7f && y > 0.62f)
            return 0x7a4a2aff; // door
        if (x > 0.28f && x < 0.44f && y > 0.58f && y < 0.72f)
            return 0xbfe6ffff; // window
        return 0xf2e2c4ff;
    }
    if (y <= 0.48f && y > 0.2f && std::fabs(x - 0.5f) < (y - 0.2f) * 1.25f)
        return 0xc0392bff; // roof
    if (y >= 0.88f)
        return 0x7cc36bff; // grass
    return 0xd9f0ffffu;
}

SceneObject* Add(Scene& scene, const char* name, SceneObject* parent, Vec2 size, Vec3 localPosition)
{
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetSize(size);
    o->SetLocalPosition(localPosition);
    return o;
}

Image& AddImage(Scene& scene, const char* name, SceneObject* parent, Vec2 size, Vec3 localPosition,
                Rgba color)
{
    Image& image = Add(scene, name, parent, size, localPosition)->AddComponent<Image>();
    image.SetColor(color);
    return image;
}

void AddText(Scene& scene, const char* name, SceneObject* parent, Vec2 size, Vec3 localPosition,
             std::string text, float fontSize, Rgba background)
{
    Text& label =
        AddImage(scene, name, parent, size, localPosition, background).Object()->AddComponent<Text>();
    label.SetText(std::move(text));
    label.SetFontSize(fontSize);
    label.SetColor(kInk);
}

// A picture card: white face, picture, and a caption under it (a sibling, so that it is not
// mirrored with the card).
SceneObject* AddCard(Scene& scene, SceneObject* canvas, const char* name, Vec3 at,
                     std::shared_ptr<Sprite> picture, std::string caption)
{
    SceneObject* card = Add(scene, name, canvas, {300, 340}, at);
    card->AddComponent<Image>().SetColor(kPaper);
    AddImage(scene, "picture", card, {270, 270}, {0, 20, 0}, kPaper).SetSprite(std::move(picture));
    AddText(scene, "caption", canvas, {330, 90}, at + Vec3{0, -225, 0}, std::move(caption), 40, kCaption);
    return card;
}

// Plays the confetti again and again, and owns the mixer that the music goes through.
class Director : public Component
{
public:
    AudioMixer mixer;
    ParticleEffect* confetti = nullptr;

protected:
    void Start() override { StartRoutine(Bursts(this)); }

private:
    static Routine Bursts(Director* self)
    {
        co_await Wait(0.3f);
        while (true)
        {
            self->confetti->Play();
            co_await Wait(1.2f);
        }
    }
};

} // namespace

void Showcase::Build(Scene& scene)
{
    Engine& engine = scene.GetEngine();
    const Screen& screen = engine.GetService<Screen>();
    const Camera& camera = engine.GetService<Camera>();
    Resources& resources = engine.GetService<Resources>();
    const float w = static_cast<float>(screen.Width());
    const float h = static_cast<float>(screen.Height());
    SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();

    AddText(scene, "title", canvas, {w * 0.6f, 90}, {0, h * 0.5f - 80, 0},
            "QEL engine showcase: click the buttons", 44, {0, 0, 0, 0});

    // A wooden box dropped into the water, drawn before it so that the water covers what sinks.
    const float waterHeight = h * 0.26f;
    const float waterTop = -h * 0.5f + waterHeight;
    SceneObject* box = Add(scene, "box", canvas, {130, 130}, {w * 0.36f, waterTop + 150, 0});
    box->AddComponent<Image>().SetColor({0.55f, 0.36f, 0.2f, 1});
    AddImage(scene, "plank", box, {104, 104}, {}, {0.76f, 0.55f, 0.33f, 1});
    AddImage(scene, "brace", box, {140, 18}, {}, {0.55f, 0.36f, 0.2f, 1})
        .Object()
        ->SetLocalEulerAngles({0, 0, 45});
    box->AddComponent<BoxCollider2D>(BoxCollider2DDef{.size = {130, 130}});
    // About 40 % of the box under water: the mass of the water it displaces there (kilograms per
    // square world unit times square world units).
    const float side = 130.0f / camera.PixelsPerUnit();
    box->AddComponent<Rigidbody2D>(Rigidbody2DDef{.mass = 0.4f * side * side, .fixedRotation = true});

    // Water across the bottom, a lighter line at its surface; its box makes it a fluid.
    SceneObject* water =
        Add(scene, "water", canvas, {w, waterHeight}, {0, -h * 0.5f + waterHeight * 0.5f, 0});
    water->AddComponent<Image>().SetColor({0.16f, 0.47f, 0.8f, 0.85f});
    water->AddComponent<BoxCollider2D>(BoxCollider2DDef{.size = {w, waterHeight}});
    water->AddComponent<BuoyancyEffector2D>(
        BuoyancyEffector2DDef{.surfaceLevel = waterHeight * 0.5f, .density = 1.0f, .linearDrag = 3.0f});
    AddImage(scene, "surface", canvas, {w, 10}, {0, waterTop, 0}, {0.7f, 0.88f, 1.0f, 1.0f});

    // Two picture cards: one rocking about z, one mirrored (turned 180 degrees about y).
    SceneObject* sun = AddCard(scene, canvas, "card sun", {-w * 0.22f, 60, 0}, Draw(128, Sun), "sun");
    sun->SetLocalEulerAngles({0, 0, 6});
    Tween::Rotate(sun, {0, 0, -6}, 1.1f).Ease(Ease::InOutSine).Loops(-1, LoopType::PingPong);
    AddText(scene, "level", canvas, {300, 60}, {-w * 0.22f, 255, 0}, "Level 2", 36, {1, 1, 1, 0.8f});

    SceneObject* house =
        AddCard(scene, canvas, "card house", {w * 0.02f, 60, 0}, Draw(128, House), "house, mirrored");
    house->SetLocalEulerAngles({0, 180, 0});

    // A third card turning about y: narrowed by the cosine, mirrored past 90 degrees.
    SceneObject* turning =
        AddCard(scene, canvas, "card turning", {w * 0.26f, 60, 0}, Draw(128, House), "turning");
    Tween::Rotate(turning, {0, 170, 0}, 2.5f).Ease(Ease::InOutSine).Loops(-1, LoopType::PingPong);

    // Bubbles rise from the bottom-left corner, streaming to the right.
    SceneObject* bubbles = scene.CreateObject("bubbles");
    bubbles->SetPosition(camera.ScreenToWorld(Vec2{0, h * 0.08f}));
    bubbles->SetLocalEulerAngles({0, 90, 0});
    ParticleEffect::Settings bubbling = QEL::BoardTemplates::BubbleSettings();
    bubbling.playOnAwake = true;
    bubbles->AddComponent<ParticleEffect>(bubbling);

    SceneObject* confettiObject = scene.CreateObject("confetti");
    confettiObject->SetPosition({0, 2.2f, 0});
    auto& confetti = confettiObject->AddComponent<ParticleEffect>(QEL::BoardTemplates::ConfettiSettings());

    // Sound: cues on one source, the music on another through the mixer.
    SceneObject* audio = scene.CreateObject("audio");
    auto& director = audio->AddComponent<Director>();
    director.confetti = &confetti;
    director.mixer.Expose("MusicVolume", AudioMixer::Target::GainDb, -8.4f);
    director.mixer.Expose("MusicPitch", AudioMixer::Target::Pitch, 1.0f);
    auto& cues = audio->AddComponent<AudioSource>();
    cues.SetVolume(0.8f);
    auto& music = audio->AddComponent<AudioSource>();
    music.SetClip(resources.LoadAudioClip("sounds/music"));
    music.SetLoop(true);
    music.SetOutput(&director.mixer);
    music.Play();

    // Icon buttons, top right: each plays its cue and pops.
    struct Icon
    {
        const char* icon;
        const char* cue;
    };
    const Icon icons[] = {{"Icons/back", "sounds/tap"},
                          {"Icons/refresh", "sounds/match"},
                          {"Icons/settings", "sounds/wood_tap"}};
    for (int i = 0; i < 3; ++i)
    {
        SceneObject* button = Add(scene, icons[i].icon, canvas, {150, 150},
                                  {w * 0.5f - 520 + 180 * static_cast<float>(i), h * 0.5f - 200, 0});
        button->AddComponent<Image>().SetSprite(resources.LoadSprite(icons[i].icon));
        auto clip = resources.LoadAudioClip(icons[i].cue);
        bool burst = i == 1;
        button->AddComponent<Button>().AddClickListener([button, clip, &cues, &confetti, burst] {
            cues.PlayOneShot(clip);
            button->SetLocalScale({1.2f, 1.2f, 1.0f});
            Tween::Scale(button, {1, 1, 1}, 0.25f).Ease(Ease::OutSine);
            if (burst)
                confetti.Play();
        });
    }
}

} // namespace QEL

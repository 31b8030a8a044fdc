/*
 * Assembles the whole game scene in one pass and returns pointers to the parts its caller needs.
 * Objects are made in the order they depend on each other: audio and applause first, then the
 * board that takes the applause, then the play area, the reward and the focus ring, and last the
 * manager, which is given the objects and services it works with. The widgets hang under one
 * canvas, while the audio, effects and manager objects are created outside it. The sky and the
 * labels carry a placement callback, so they follow the screen's size.
 */
#include "scene/GameScene.h"

#include "layout/Dimensions.h"

#include "board/QELFloatingBlocks.h"
#include "board/QELSpawner.h"
#include "cards/Card.h"
#include "cards/QELApplause.h"
#include "flow/QELGameManager.h"
#include "flow/QELKeyFocus.h"
#include "flow/QELPlayArea.h"
#include "flow/QELScratch.h"
#include "flow/QELSessionRecorder.h"
#include "media/CardImage.h"
#include "media/QELAudioManager.h"
#include "media/QELHelper.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Resources.h"
#include "platform/graphics/Text.h"
#include "scene/BoardTemplates.h"
#include "scene/FlowTemplates.h"
#include "scene/SceneMixer.h"
#include "scene/ScreenPlacement.h"
#include "scene/WidgetTemplates.h"

#include <algorithm>
#include <cmath>

namespace QEL
{

using namespace Platform;

GameScene::Parts GameScene::Build(Scene& scene)
{
    Engine& engine = scene.GetEngine();
    Resources& resources = engine.GetService<Resources>();
    Parts parts;

    parts.canvas = scene.CreateObject("Canvas");
    parts.canvas->AddComponent<Canvas>();
    SceneObject* sky = scene.CreateObject("Sky", parts.canvas);
    // The size comes from a callback, not a fixed value, so the sky still covers the whole screen
    // after a resize. Being the canvas's first child keeps it behind what is added later.
    sky->AddComponent<ScreenPlacement>([](SceneObject& o, const Screen& s) {
        o.SetSize({static_cast<float>(s.Width()), static_cast<float>(s.Height())});
    });
    sky->AddComponent<Image>().SetColor({SkyR, SkyG, SkyB, 1});

    scene.Instantiate([&](SceneObject& root) {
        root.SetName("Audio");
        auto& mixer = root.AddComponent<SceneMixer>().mixer;
        // The audio manager reaches these two parameters by name, so the strings must match the
        // ones it sets. Both start at its normal values.
        mixer.Expose("MusicVolume", AudioMixer::Target::GainDb, QELAudioManager::NormalVolumeDb);
        mixer.Expose("MusicPitch", AudioMixer::Target::Pitch, QELAudioManager::NormalPitch);
        auto& cues = root.AddComponent<AudioSource>();
        cues.SetVolume(CueVolume);
        auto& music = root.AddComponent<AudioSource>();
        music.SetClip(resources.LoadAudioClip("sounds/music"));
        music.SetLoop(true);
        // Only the music goes through the mixer: changing the mixer's volume or pitch leaves the
        // cues, played by the other source, as they are.
        music.SetOutput(&mixer);
        auto& audio = root.AddComponent<QELAudioManager>();
        audio._sound = &cues;
        audio._music = &music;
        audio._mixer = &mixer;
        LoadCues(audio, resources);
        parts.audio = &audio;
    });
    scene.Instantiate(BoardTemplates::Effects(), nullptr);
    parts.applause =
        scene.Instantiate(WidgetTemplates::Applause(), parts.canvas, {})->GetComponent<QELApplause>();
    SceneObject* screenObject = scene.Instantiate(BoardTemplates::Board(parts.applause), parts.canvas, {});
    screenObject->SetName("Conversation Screen");
    // Added once the board template is instantiated, because the spawner and the board it needs
    // are looked up on this same object.
    parts.playArea = &screenObject->AddComponent<QELPlayArea>(
        QELPlayAreaDef{.spawner = screenObject->GetComponent<QELSpawner>(),
                       .board = screenObject->GetComponent<QELFloatingBlocks>()});

    SceneObject* loading = scene.CreateObject("Loading", parts.canvas);
    loading->AddComponent<ScreenPlacement>([](SceneObject& o, const Screen& s) {
        o.SetSize({static_cast<float>(s.Width()) * 0.5f, LoadingFontSize * 1.5f});
    });
    auto& loadingText = loading->AddComponent<Text>();
    loadingText.SetText("Loading...");
    loadingText.SetFontSize(LoadingFontSize);
    loadingText.SetColor({0.15f, 0.25f, 0.4f, 1});

    SceneObject* message = scene.Instantiate(FlowTemplates::MessageLabel(), parts.canvas, {});
    message->AddComponent<ScreenPlacement>([](SceneObject& o, const Screen& s) {
        o.SetSize({static_cast<float>(s.Width()) * MessageWidthShare, MessageHeight});
        // Heights count up from the screen's centre: at 1080 pixels high the label's centre is at
        // 540 - 90 = 450, and its 120 pixels end 30 below the top edge.
        o.SetLocalPosition({0, static_cast<float>(s.Height()) * 0.5f - MessageFromTop, 0});
    });

    // After the board: the reward covers it while it shows.
    SceneObject* scratch = scene.Instantiate(FlowTemplates::Scratch(), parts.canvas, {});
    parts.scratch = scratch->GetComponent<QELScratch>();

    // The ring is given the play area, the board and the reward, so all three have to exist before
    // this call.
    parts.focus =
        scene
            .Instantiate(FlowTemplates::FocusRing({.playArea = parts.playArea,
                                                   .board = screenObject->GetComponent<QELFloatingBlocks>(),
                                                   .scratch = parts.scratch}),
                         parts.canvas, {})
            ->GetComponent<QELKeyFocus>();

    parts.recorder = &screenObject->AddComponent<QELSessionRecorder>();
    parts.recorder->_playArea = parts.playArea;

    auto& manager = scene.CreateObject("GameManager")->AddComponent<QELGameManager>();
    // The manager takes whole scene objects here, while the returned parts hold the play area and
    // the reward as components.
    manager._playArea = screenObject;
    manager._loadingText = loading;
    manager._messageText = message;
    manager._scratch = scratch;
    manager._offerReward = OfferReward;
    manager.SetServices(&engine.GetService<QELHelper>(), &engine.GetService<CardImage>(), parts.audio);

    // No picture is kept larger than the widest card draws it.
    const Dimensions& dims = Dimensions::Of(engine);
    const float widest = std::max({dims.GetMainCardSize().x, dims.GetSentenceCardSize().x,
                                   dims.GetChoiceCardSize(static_cast<int>(QELGameManager::MaxShown)).x});
    // Rounded up, so that a fractional width does not leave the limit below the drawn size: 412.3
    // pixels become 413.
    engine.GetService<CardImage>().SetLargestDrawnSide(
        static_cast<int>(std::ceil(widest * Card::PictureShare)));
    parts.manager = &manager;
    return parts;
}

void GameScene::LoadCues(QELAudioManager& audio, Platform::Resources& resources)
{
    audio._tap = resources.LoadAudioClip("sounds/tap");
    audio._waterPush = resources.LoadAudioClip("sounds/water_push");
    audio._matchOk = resources.LoadAudioClip("sounds/match");
    audio._oops = resources.LoadAudioClip("sounds/oops");
    audio._turn = resources.LoadAudioClip("sounds/turn");
    audio._woodTap = resources.LoadAudioClip("sounds/wood_tap");
    audio._cardTap = resources.LoadAudioClip("sounds/card_tap");
    audio._levelEnd = resources.LoadAudioClip("sounds/level_end");
    audio._punch = resources.LoadAudioClip("sounds/punch");
    // These are appended, not assigned: a second call on the same manager would leave six entries
    // instead of three.
    for (const char* p : {"sounds/positive_1", "sounds/positive_2", "sounds/positive_3"})
        audio._positives.push_back(resources.LoadAudioClip(p));
}

} // namespace QEL

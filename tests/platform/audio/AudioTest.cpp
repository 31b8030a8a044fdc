/*
 * Checks the audio classes from the mixer's named parameters up to sources that play through
 * OpenAL. A clip is either held whole or streamed; a source plays its own clip on one voice, adds
 * one-shots beside it and may take its gain and pitch from a mixer. Tests that need sound skip
 * themselves when no device opens. The others, on the mixer, on loading and on detaching, run
 * without that check. Several tests close the shared device on purpose, since sources and clips
 * must recover from that.
 */
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/graphics/Resources.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Platform;

namespace
{

// Makes a mono sine in memory, so that a test needs no sound file: 0.5 s gives 22050 samples. The
// peak of 8000 is about a quarter of the 16-bit range.
std::shared_ptr<AudioClip> Tone(float seconds, float hz = 440.0f)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 44100.0f));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<std::int16_t>(8000.0 * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / 44100.0));
    return AudioClip::FromSamples(std::move(samples), 1, 44100, "tone");
}

} // namespace

TEST(AudioMixer, ParametersAreSetAndReadByName)
{
    AudioMixer mixer;
    mixer.Expose("MusicVolume", AudioMixer::Target::GainDb, -8.4f);
    mixer.Expose("MusicPitch", AudioMixer::Target::Pitch, 1.0f);

    float value = 0.0f;
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_FLOAT_EQ(value, -8.4f);
    EXPECT_TRUE(mixer.SetFloat("MusicPitch", 0.75f));
    ASSERT_TRUE(mixer.GetFloat("MusicPitch", value));
    EXPECT_FLOAT_EQ(value, 0.75f);
    EXPECT_FLOAT_EQ(mixer.Pitch(), 0.75f);

    EXPECT_FALSE(mixer.SetFloat("musicvolume", 0.0f)) << "names are matched exactly";
    EXPECT_FALSE(mixer.GetFloat("Nothing", value));
    // The refused calls above must leave the exposed value as it was.
    EXPECT_FLOAT_EQ(mixer.GainDb(), -8.4f);
}

TEST(AudioMixer, DecibelsBecomeLinearGain)
{
    struct Case
    {
        float db;
        float gain;
    };
    // The gain is 10^(dB/20): -8.4 dB gives 10^-0.42, about 0.3802, and -6.0206 dB halves the
    // amplitude.
    for (Case c : {Case{0.0f, 1.0f}, Case{-6.0206f, 0.5f}, Case{-20.0f, 0.1f}, Case{-8.4f, 0.380189f}})
    {
        AudioMixer mixer;
        mixer.Expose("V", AudioMixer::Target::GainDb, c.db);
        EXPECT_NEAR(mixer.Gain(), c.gain, 1e-4f) << c.db << " dB";
    }
}

TEST(AudioClip, ShippedCuesAndMusicLoad)
{
    Engine engine;
    Resources& resources = engine.GetService<Resources>();
    for (const char* name : {"sounds/tap", "sounds/water_push", "sounds/match", "sounds/oops", "sounds/turn",
                             "sounds/wood_tap", "sounds/card_tap", "sounds/level_end", "sounds/punch",
                             "sounds/positive_1", "sounds/positive_2", "sounds/positive_3"})
    {
        auto clip = resources.LoadAudioClip(name);
        ASSERT_NE(clip, nullptr) << name;
        // The bounds catch a cue that decodes to almost nothing or is far too long, without tying
        // the test to exact lengths.
        EXPECT_GT(clip->Length(), 0.03f) << name;
        EXPECT_LT(clip->Length(), 2.0f) << name;
        EXPECT_FALSE(clip->Streamed()) << name;
    }
    auto music = resources.LoadAudioClip("sounds/music");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->Streamed());
    EXPECT_EQ(music->Channels(), 2);
    EXPECT_GE(music->Length(), 20.0f);
    EXPECT_EQ(resources.LoadAudioClip("sounds/music"), music) << "loaded once and shared";
}

TEST(AudioClip, WhatIsNotASoundGivesNoClip)
{
    Engine engine;
    EXPECT_EQ(engine.GetService<Resources>().LoadAudioClip("sounds/no-such-cue"), nullptr);
    // This file exists but holds an image, so it is the decoding that must fail here, not the
    // opening.
    EXPECT_EQ(AudioClip::Load(std::string(QEL_SOURCE_DIR) + "/assets/Icons/back.png"), nullptr);
}

// With the null backend (ALSOFT_DRIVERS=null) the device is real but silent: voices play in real time.
TEST(AudioSource, OneShotsOverlapAndStopEndsEverything)
{
    HeadlessDriver driver;
    if (!AudioDevice::Get().Available())
        GTEST_SKIP() << "no OpenAL device here";
    auto& source = driver.GetScene().CreateObject("sound")->AddComponent<AudioSource>();
    // Voices run in real time, so the one-shots last a second or more and are still sounding when
    // they are counted.
    auto clip = Tone(2.0f);

    source.PlayOneShot(clip, 0.5f);
    // The same clip played twice counts as two voices; the second does not restart the first.
    source.PlayOneShot(clip, 1.0f);
    source.PlayOneShot(Tone(1.0f, 660.0f));
    EXPECT_EQ(source.PlayingOneShots(), 3);
    EXPECT_FALSE(source.IsPlaying()) << "one-shots do not play the source's own clip";

    source.SetClip(Tone(0.5f));
    // Looping keeps this half-second clip from ending by itself, so only Stop can end it.
    source.SetLoop(true);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.PlayingOneShots(), 3);

    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.PlayingOneShots(), 0);
}

TEST(AudioSource, SurvivesTheDeviceClosingAndOpeningAgain)
{
    HeadlessDriver driver;
    if (!AudioDevice::Get().Available())
        GTEST_SKIP() << "no OpenAL device here";
    auto& source = driver.GetScene().CreateObject("music")->AddComponent<AudioSource>();
    source.SetClip(Tone(1.0f));
    source.Play();
    ASSERT_TRUE(source.IsPlaying());

    // Closing ends the voice, but the source keeps its clip, so Play needs no new SetClip.
    AudioDevice::Get().Close();
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_TRUE(source.IsPlaying()) << "the source and the clip re-create their OpenAL objects";
    source.PlayOneShot(source.Clip());
    EXPECT_EQ(source.PlayingOneShots(), 1);
}

TEST(AudioSource, MixerDetachesWhenEitherGoesFirst)
{
    HeadlessDriver driver;
    auto& source = driver.GetScene().CreateObject("music")->AddComponent<AudioSource>();
    {
        // The mixer dies first here, at the end of the block, and the source must forget it
        // instead of keeping a dangling pointer.
        AudioMixer mixer;
        mixer.Expose("MusicVolume", AudioMixer::Target::GainDb, -10.0f);
        source.SetOutput(&mixer);
        EXPECT_EQ(source.Output(), &mixer);
    }
    EXPECT_EQ(source.Output(), nullptr);

    AudioMixer mixer;
    {
        // Now the source dies first: the second driver takes its scene along at the end of the
        // block, while the mixer lives on.
        HeadlessDriver other;
        other.GetScene().CreateObject("music")->AddComponent<AudioSource>().SetOutput(&mixer);
    }
    // The source left with its scene: a change must not reach it any more (AddressSanitizer watches).
    mixer.Expose("MusicVolume", AudioMixer::Target::GainDb, 0.0f);
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -3.0f));
}

TEST(AudioSource, StreamedMusicPlaysStopsAndSurvivesTheDevice)
{
    HeadlessDriver driver;
    if (!AudioDevice::Get().Available())
        GTEST_SKIP() << "no OpenAL device here";
    auto music = driver.GetEngine().GetService<Resources>().LoadAudioClip("sounds/music");
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->Streamed());
    auto& source = driver.GetScene().CreateObject("music")->AddComponent<AudioSource>();
    source.SetClip(music);
    source.SetLoop(true);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // A streamed clip is topped up at each frame, so playing on across frames is checked as well
    // as starting.
    driver.StepFrames(3);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());

    // The one voice goes from a streamed clip to a whole one and back.
    source.SetClip(Tone(1.0f));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    source.SetClip(music);
    source.Play();
    driver.StepFrames(2);
    EXPECT_TRUE(source.IsPlaying());

    AudioDevice::Get().Close();
    EXPECT_FALSE(source.IsPlaying());
    // A frame passes between closing and playing, so the feeding of the stream also meets a source
    // whose voice has just been lost.
    driver.StepFrame();
    source.Play();
    EXPECT_TRUE(source.IsPlaying()) << "the stream re-creates its buffers on the new device";
    source.PlayOneShot(music);
    EXPECT_EQ(source.PlayingOneShots(), 0) << "one-shots play clips whole; a streamed clip is not one";
    source.PlayOneShot(driver.GetEngine().GetService<Resources>().LoadAudioClip("sounds/level_end"));
    EXPECT_EQ(source.PlayingOneShots(), 1) << "a shipped cue is decoded at its first play";
    driver.StepFrames(2);
    // Neither the refused one-shot nor the accepted one may disturb the music on the source's own
    // voice.
    EXPECT_TRUE(source.IsPlaying());
}

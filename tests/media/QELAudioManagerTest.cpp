/*
 * Checks the volumes the audio manager gives its cues and the way it turns the music down and
 * brings it back. The fixture puts two sources and the manager on one scene object; tests call the
 * manager, then read the cue source or the mixer's two exposed parameters. A fade takes effect at
 * once, while its end hangs on a task that waits in engine time. The fade tests therefore advance
 * the driver to just before and just after the moment a task is due.
 */
#include "media/QELAudioManager.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/LogCapture.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/SceneObject.h"

#include <gtest/gtest.h>

using namespace QEL;
using namespace Platform;

namespace
{

// The audio manager as the game scene sets it up, on a headless engine (audio through the null
// backend, or silent when there is no device).
class AudioManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both parameters start away from the normal mix, 0 and 2 against -8.4 and 1, so finding
        // the normal values shows that the manager has set them.
        mixer.Expose("MusicVolume", AudioMixer::Target::GainDb, 0.0f);
        mixer.Expose("MusicPitch", AudioMixer::Target::Pitch, 2.0f);
        auto clip = AudioClip::FromSamples(std::vector<std::int16_t>(4410, 100), 1, 44100, "click");
        driver.GetScene().Instantiate([&](SceneObject& root) {
            root.SetName("Audio");
            auto& cues = root.AddComponent<AudioSource>();
            auto& music = root.AddComponent<AudioSource>();
            // Only the music goes through the mixer, so a fade leaves the cue source's volume
            // alone.
            music.SetOutput(&mixer);
            auto& m = root.AddComponent<QELAudioManager>();
            m._sound = &cues;
            m._music = &music;
            m._mixer = &mixer;
            m._tap = m._waterPush = m._matchOk = m._oops = m._woodTap = m._punch = clip;
            m._positives = {clip, clip};
            manager = &m;
            sound = &cues;
        });
    }

    std::pair<float, float> Mix() const
    {
        float volume = 0, pitch = 0;
        mixer.GetFloat("MusicVolume", volume);
        mixer.GetFloat("MusicPitch", pitch);
        return {volume, pitch};
    }
    // Pairs of floats are compared exactly, so the manager has to set these very values; a mix
    // still on its way between the two would match neither.
    static constexpr std::pair<float, float> Normal{-8.4f, 1.0f};
    static constexpr std::pair<float, float> Faded{-10.75f, 0.75f};

    // Declared before the driver, and so destroyed after it, because components in the driver's
    // scene hold pointers to the mixer.
    AudioMixer mixer;
    HeadlessDriver driver{2400, 1080, 0.02f};
    QELAudioManager* manager = nullptr;
    AudioSource* sound = nullptr;
};

} // namespace

TEST_F(AudioManagerTest, StartsNormalAndIsItsEnginesAudioManager)
{
    EXPECT_EQ(driver.GetEngine().FindService<QELAudioManager>(), manager);
    EXPECT_EQ(Mix(), Normal);
}

TEST_F(AudioManagerTest, CueVolumesStayForTheCuesAfter)
{
    manager->WaterPush();
    manager->Tap();
    // All cues share one source, and its volume stays as the last change left it. Each check
    // therefore depends on the calls above it, and their order matters.
    EXPECT_FLOAT_EQ(sound->Volume(), 0.15f);
    manager->Oops();
    manager->MatchOK();
    EXPECT_FLOAT_EQ(sound->Volume(), 0.4f);
    manager->WoodTap();
    EXPECT_FLOAT_EQ(sound->Volume(), 0.5f);
    manager->Punch();
    EXPECT_FLOAT_EQ(sound->Volume(), 0.4f);

    LogCapture log;
    manager->PlayPositive(1);
    manager->PlayPositive(2);
    manager->PlayPositive(-1);
    EXPECT_EQ(log.Lines().size(), 2u) << "the two indexes outside the list";
}

TEST_F(AudioManagerTest, OnlyTheFirstOfOverlappingFadesBringsTheMusicBack)
{
    manager->MusicFade(3.0f);
    EXPECT_EQ(Mix(), Faded);
    driver.AdvanceSeconds(1.0f);
    // Asked for at t = 1, this fade would end at t = 6. A task is already waiting, so it gets none
    // of its own and the music returns at t = 3.
    manager->MusicFade(5.0f);
    driver.AdvanceSeconds(1.9f);
    EXPECT_EQ(Mix(), Faded) << "t = 2.9";
    driver.AdvanceSeconds(0.2f);
    EXPECT_EQ(Mix(), Normal) << "t = 3.1";
    manager->MusicFade(1.0f); // not dropped: the earlier wait has ended
    driver.AdvanceSeconds(1.1f);
    EXPECT_EQ(Mix(), Normal);
}

TEST_F(AudioManagerTest, ADirectUnFadeDoesNotCancelTheWaitingTask)
{
    manager->MusicFade(2.0f);
    driver.AdvanceSeconds(0.5f);
    manager->MusicUnFade();
    EXPECT_EQ(Mix(), Normal);
    driver.AdvanceSeconds(0.5f);
    // Asked for at t = 1, it would last until t = 11 if it had its own task.
    manager->MusicFade(10.0f); // its own un-fade is dropped: the first task still waits
    EXPECT_EQ(Mix(), Faded);
    driver.AdvanceSeconds(1.1f);
    EXPECT_EQ(Mix(), Normal) << "restored at t = 2 by the first task";
}

TEST_F(AudioManagerTest, DisablingTheManagerEndsItsWaitingTask)
{
    manager->MusicFade(2.0f);
    driver.AdvanceSeconds(0.5f);
    manager->SetEnabled(false); // the object stays active
    manager->SetEnabled(true);
    driver.AdvanceSeconds(0.5f);
    manager->MusicFade(3.0f); // t = 1: waits on its own, until t = 4
    // Goes past t = 2, when the first task would have brought the music back had it survived.
    driver.AdvanceSeconds(1.1f);
    EXPECT_EQ(Mix(), Faded) << "t = 2.1: the first task ended with the disabling";
    manager->MusicFade(1.0f); // dropped: the second task still waits
    driver.AdvanceSeconds(1.0f);
    EXPECT_EQ(Mix(), Faded) << "t = 3.1";
    // The second task began at t = 1 and waits 3 s, so this step from 3.1 to 4.1 crosses its end
    // at t = 4.
    driver.AdvanceSeconds(1.0f);
    EXPECT_EQ(Mix(), Normal) << "t = 4.1";
}

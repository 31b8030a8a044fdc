/*
 * Checks that showing an applause puts a praise on a label and, after a delay, sends it to the
 * host as speech together with a confetti burst. The fixture builds a scene with an effects
 * manager, a canvas and the applause, while a recording host collects each message sent out. Tests
 * call Show, move the simulated clock past or just short of the delay, and compare the recorded
 * messages with the label's text.
 */
#include "cards/QELApplause.h"

#include "media/QELEffectsManger.h"
#include "media/QELHelper.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/Text.h"
#include "platform/host/HostBridge.h"
#include "scene/WidgetTemplates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace QEL;
using namespace Platform;

namespace
{

// What reaches the host, as the desktop shell's host receives it.
struct RecordingHost
{
    std::vector<std::string> messages;
    RecordingHost()
    {
        // The handler keeps a pointer to this object in a process-wide place, so the destructor
        // must take it out again before the vector is gone.
        HostBridge::SetDesktopHost([this](const std::string&, const std::string&,
                                          const std::string& message) { messages.push_back(message); });
    }
    ~RecordingHost() { HostBridge::SetDesktopHost(nullptr); }
};

// The applause from the game's template, with an effects manager whose second confetti is real.
class ApplauseTest : public ::testing::Test
{
protected:
    explicit ApplauseTest(int width = 2400) : driver(width, 1080, 0.02f) {}

    void SetUp() override
    {
        Scene& scene = driver.GetScene();
        confetti2 = scene.CreateObject("Confetti2");
        confetti2->AddComponent<ParticleEffect>();
        // Placed away from the origin so that a burst at the origin proves the effect was moved
        // there.
        confetti2->SetPosition({4, 3, 0});
        scene.Instantiate(
            [&](SceneObject& root) { root.AddComponent<QELEffectsManger>()._confetti2 = confetti2; });
        SceneObject* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        applause =
            scene.Instantiate(WidgetTemplates::Applause(), canvas, {1, 2, 0})->GetComponent<QELApplause>();
        ASSERT_NE(applause, nullptr);
        driver.StepFrame();
    }
    bool Bursting() const { return confetti2->GetComponent<ParticleEffect>()->IsEmitting(); }

    // Declared before the driver, so it is built first and destroyed last: whatever the scene
    // sends while it is torn down still finds a live recorder.
    RecordingHost host;
    HeadlessDriver driver;
    SceneObject* confetti2 = nullptr;
    QELApplause* applause = nullptr;
};

} // namespace

TEST_F(ApplauseTest, TheLabelIsUnseenWithTheMessageFontSize)
{
    // 108 is 0.045 of the 2400-pixel screen width.
    EXPECT_FLOAT_EQ(applause->_text->FontSize(), 108.0f);
    EXPECT_EQ(applause->_text->Object()->LocalScale(), (Vec3{0, 0, 0}));
    EXPECT_EQ(applause->_text->Object()->LocalPosition(), (Vec3{0, 0, 0}));
}

// Two praises in quick succession: each is spoken 1.5 s after its own Show, with its own message,
// in call order, each with a burst at the world origin.
TEST_F(ApplauseTest, SpeaksThePraiseWithConfettiOneAndAHalfSecondsLater)
{
    applause->Show();
    // Show sets the text at once and the next Show replaces it, so the first praise has to be read
    // here.
    const std::string first = applause->_text->GetText();
    driver.AdvanceSeconds(0.5f);
    applause->Show();
    const std::string second = applause->_text->GetText();

    // 1.4 s after the first Show, just short of its 1.5 s.
    driver.AdvanceSeconds(0.9f);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(Bursting());

    // At 1.6 s only the first praise is due; the second, shown at 0.5 s, waits until 2.0 s.
    driver.AdvanceSeconds(0.2f);
    ASSERT_EQ(host.messages, std::vector<std::string>{QELHelper::SpeakMessage(first)});
    EXPECT_TRUE(Bursting());
    EXPECT_EQ(confetti2->Position(), (Vec3{0, 0, 0}));

    driver.AdvanceSeconds(0.5f);
    EXPECT_EQ(host.messages,
              (std::vector<std::string>{QELHelper::SpeakMessage(first), QELHelper::SpeakMessage(second)}));
    EXPECT_EQ(applause->_text->GetText(), second);
    EXPECT_EQ(applause->_text->Object()->LocalScale(), (Vec3{0, 0, 0}));
}

TEST_F(ApplauseTest, SpeaksOnlyItsSevenMessagesAboutEquallyOften)
{
    driver.Seed(7);
    const int calls = 1400;
    // No frame is stepped between the calls, so all 1400 praises wait at once and none may be
    // dropped or merged.
    for (int i = 0; i < calls; ++i)
        applause->Show();
    driver.AdvanceSeconds(1.6f);
    ASSERT_EQ(host.messages.size(), static_cast<std::size_t>(calls));

    std::map<std::string, int> counts;
    // Starting each message at zero makes one that is never spoken fail the lower bound, and
    // leaves an unknown one without an entry.
    for (const char* m : QELApplause::Messages)
        counts[QELHelper::SpeakMessage(m)] = 0;
    for (const std::string& m : host.messages)
    {
        ASSERT_EQ(counts.count(m), 1u) << m;
        ++counts[m];
    }
    // 200 expected each; the bounds are over five standard deviations wide.
    for (const auto& [message, n] : counts)
    {
        EXPECT_GT(n, 130) << message;
        EXPECT_LT(n, 270) << message;
    }
}

class NarrowApplauseTest : public ApplauseTest
{
protected:
    // Half the width at the same height, so the halved font size can only come from the width.
    NarrowApplauseTest() : ApplauseTest(1200) {}
};

TEST_F(NarrowApplauseTest, TheFontSizeFollowsTheScreenWidth)
{
    EXPECT_FLOAT_EQ(applause->_text->FontSize(), 54.0f);
}

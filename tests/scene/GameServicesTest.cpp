#include "media/CardImage.h"
#include "media/QELAudioManager.h"
#include "media/QELEffectsManger.h"
#include "media/QELHelper.h"
#include "model/QELFactory.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/net/DataFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QEL;
using Platform::HeadlessDriver;

namespace
{

// A host bridge that keeps what it is sent, as a test installs one in its own engine.
class RecordingHost : public QELHelper
{
public:
    using QELHelper::QELHelper;
    void SendMessageToRN(const std::string& message) override { sent.push_back(message); }
    std::vector<std::string> sent;
};

} // namespace

// The game's shared collaborators belong to one engine each: two engines side by side keep their
// own host bridge, picture store, factory, audio and effects managers, and a double installed in
// one engine is met only there.
TEST(GameServicesTest, TwoEnginesKeepTheirOwnAndADoubleStaysInItsEngine)
{
    HeadlessDriver a;
    HeadlessDriver b;
    Platform::Engine& ea = a.GetEngine();
    Platform::Engine& eb = b.GetEngine();
    ea.GetService<Platform::DataFolder>().SetPath("/data/a");
    eb.GetService<Platform::DataFolder>().SetPath("/data/b");

    EXPECT_NE(&ea.GetService<QELHelper>(), &eb.GetService<QELHelper>());
    EXPECT_EQ(&ea.GetService<QELHelper>(), &ea.GetService<QELHelper>());
    EXPECT_EQ(ea.GetService<QELHelper>().GetDataDir(), "/data/a");
    EXPECT_EQ(eb.GetService<QELHelper>().GetDataDir(), "/data/b");
    EXPECT_NE(&ea.GetService<CardImage>(), &eb.GetService<CardImage>());
    EXPECT_NE(&ea.GetService<QELFactory>(), &eb.GetService<QELFactory>());

    // The audio and effects managers are components: each is its engine's while it lives.
    EXPECT_EQ(ea.FindService<QELAudioManager>(), nullptr);
    Platform::SceneObject* audio = a.GetScene().CreateObject("Audio");
    auto& manager = audio->AddComponent<QELAudioManager>();
    auto& effects = a.GetScene().CreateObject("Effects")->AddComponent<QELEffectsManger>();
    a.StepFrame();
    EXPECT_EQ(ea.FindService<QELAudioManager>(), &manager);
    EXPECT_EQ(ea.FindService<QELEffectsManger>(), &effects);
    EXPECT_EQ(eb.FindService<QELAudioManager>(), nullptr);
    EXPECT_EQ(eb.FindService<QELEffectsManger>(), nullptr);
    a.GetScene().Destroy(audio);
    a.StepFrame();
    EXPECT_EQ(ea.FindService<QELAudioManager>(), nullptr) << "gone with its object";

    auto& host = ea.InstallService<QELHelper>(std::make_unique<RecordingHost>(ea));
    ea.GetService<QELHelper>().Speak("hi");
    ea.GetService<QELHelper>().SendMessage("LogContent", "Fruit");
    eb.GetService<QELHelper>().Speak("not for a");
    EXPECT_EQ(host.sent, (std::vector<std::string>{R"({"Action": "Speak", "Value": "hi"})",
                                                   R"({"Action": "LogContent", "Value": "Fruit"})"}));
}

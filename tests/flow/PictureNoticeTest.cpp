/*
 * Plays the full game scene against a local picture server and checks the on-screen notice that
 * counts missing pictures. The fixture rewrites the picture addresses in a temporary copy of the
 * demo content, builds the scene and runs one frame, which brings up the top-level picker. The
 * test then goes from picker to conversation and back, comparing the notices shown with a count
 * worked out from the pictures of the conversation on screen. It runs twice, with the
 * conversations' pictures served or missing.
 */
#include "PictureServer.h"

#include "cards/QELIconButton.h"
#include "flow/QELGameManager.h"
#include "flow/QELPlayArea.h"
#include "media/CardImage.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/SceneObject.h"
#include "platform/host/HostBridge.h"
#include "platform/net/DataFolder.h"
#include "scene/GameScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace QEL;
using namespace Platform;

namespace
{

// The whole game on a copy of the demo's content whose pickers' pictures are all missing from the
// picture server, and the conversations' missing or there as told, played from a conversation named
// at start-up as the shell's --conversation does.
class PictureNoticeTest : public ::testing::TestWithParam<bool>
{
protected:
    // With the parameter true, the conversations' pictures are missing too.
    PictureNoticeTest()
    {
        const std::string conversationPictures = GetParam() ? "/missing/" : "/pics/";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "content");
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(QEL_SOURCE_DIR) / "demo" / "content"))
        {
            const std::string to =
                server.Url(entry.path().filename() == "convs.json" ? conversationPictures : "/missing/");
            std::ifstream in(entry.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string from = "https://pictures.example.org/openmoji/";
            // The search resumes after the inserted address, so replaced text is not scanned
            // again.
            for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
            std::ofstream(dir / "content" / entry.path().filename()) << text;
        }
        HostBridge::SetDesktopHost([](const std::string&, const std::string&, const std::string&) {});
        driver.Seed(3);
        // Must be set before the first frame below, in which the manager starts up and reads its
        // content from this folder.
        driver.GetEngine().GetService<DataFolder>().SetPath(dir.string());
        parts = GameScene::Build(driver.GetScene());
        driver.StepFrame();
    }
    ~PictureNoticeTest() override
    {
        HostBridge::SetDesktopHost(nullptr);
        std::filesystem::remove_all(dir);
    }

    // The lines about missing pictures on the content label.
    std::vector<std::string> Notices() const
    {
        std::vector<std::string> notices;
        for (const std::string& line : parts.manager->ShownMessages())
            if (line.find("could not be loaded") != std::string::npos)
                notices.push_back(line);
        return notices;
    }
    // The notice for the screen on show: every picture of it is missing.
    std::string NoticeOfTheScreen() const
    {
        // A set of normalised addresses, so a picture used on several cards counts once: three
        // cards sharing two pictures give "2 pictures could not be loaded".
        std::set<std::string> urls;
        for (const std::string& url : parts.playArea->GetConversation()->GetImages())
            if (CardImage::IsFetchable(url))
                urls.insert(CardImage::Normalise(url));
        return std::to_string(urls.size()) + " pictures could not be loaded: their cards show their captions";
    }

    Testing::PictureServer server;
    // The process id keeps test processes running side by side out of each other's folder; the
    // tests within one process reuse the path, which is why the constructor empties it first.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qel-picture-notice-" + std::to_string(::getpid()));
    HeadlessDriver driver{2400, 1080, 1.0f / 60.0f};
    GameScene::Parts parts;
};

} // namespace

TEST_P(PictureNoticeTest, OneNoticeTellsTheMissingPicturesOfTheScreenOnShow)
{
    const bool conversationsMissing = GetParam();
    ASSERT_EQ(Notices(), std::vector<std::string>{NoticeOfTheScreen()}) << "the top-level picker's";
    // Kept now because NoticeOfTheScreen reads whatever conversation is on show, and the end of
    // the test needs the picker's count.
    const std::string pickers = NoticeOfTheScreen();

    ASSERT_TRUE(parts.manager->PlayByName("Weather 1", Turn::Left));
    driver.StepFrame();
    if (conversationsMissing)
    {
        // The two counts have to differ, or the next check could not tell the conversation's
        // notice from one left over from the picker.
        EXPECT_NE(NoticeOfTheScreen(), pickers);
        EXPECT_EQ(Notices(), std::vector<std::string>{NoticeOfTheScreen()}) << "the conversation's alone";
    }
    else
        EXPECT_EQ(Notices(), std::vector<std::string>{}) << "every picture of the screen on show came";

    // Back on the top-level picker, its own count again, and once.
    QELIconButton* back = parts.playArea->BackButton();
    ASSERT_NE(back, nullptr);
    driver.Tap(driver.ScreenPointOf(back->Object()->Position()));
    // Half a second is 30 frames at the driver's step of 1/60 s, time for the tap to bring the
    // picker back and its notice up.
    driver.AdvanceSeconds(0.5f);
    // Comparing the whole list also catches a second copy of the notice, or the conversation's
    // still standing beside it.
    EXPECT_EQ(Notices(), std::vector<std::string>{pickers});
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureNoticeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "ConversationsMissing" : "ConversationsThere");
                         });

/*
 * Exercises a picture card by driving it on a simulated clock and reading its child objects,
 * colours and angles directly. The fixture asks a board for a sentence card, takes the visual
 * inside it and fixes its size, so layout can be compared with exact numbers. Animated behaviour
 * is checked by calling a method, stepping frames and sampling the state at chosen moments around
 * its delay or end. The last test adds a temporary data folder and the picture store, and follows
 * a picture from missing to shown.
 */
#include "cards/Card.h"

#include "CardBoard.h"
#include "layout/Dimensions.h"

#include "cards/CardColor.h"
#include "media/CardImage.h"
#include "model/QELPhrase.h"
#include "model/Vocabulary.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Text.h"
#include "platform/net/DataFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

using namespace QEL;
using namespace Platform;

namespace
{

// Euler angles come back in 0..360: the signed angle about z.
float Signed(float z)
{
    // 352 becomes -8 while 180 itself stays positive, so a small tilt to either side can be held
    // against symmetric bounds.
    return z > 180.0f ? z - 360.0f : z;
}

TEST(CardColorTest, SixColoursAndColourZeroForAnyOtherIndex)
{
    EXPECT_EQ(CardColor::GetColor(5), (Rgba{0.9905f, 0.8451f, 0.6588f, 1}));
    EXPECT_EQ(CardColor::GetColor(0), (Rgba{0.9607843f, 0.4745098f, 0.227451f, 1}));
    EXPECT_EQ(CardColor::GetColor(4), (Rgba{0.05882353f, 0.1254902f, 0.5019608f, 1}));
    // Wrapping would turn -1 into 5 and 100 into 4, and clamping would turn 6 into 5, so these
    // indexes tell the fallback to colour 0 apart from both.
    for (int index : {-7, -1, 6, 100})
        EXPECT_EQ(CardColor::GetColor(index), CardColor::GetColor(0)) << index;
}

// The Card visual of the sentence-card template, at the size of the reference screen's cards.
class CardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sentence = board.Card({0, 0});
        card = sentence->GetCard();
        // The expected sizes in the layout test are all fractions of these two numbers.
        card->Object()->SetSize({189.0f, 226.8f});
    }

    CardBoard board;
    QELSentenceCard* sentence = nullptr;
    Card* card = nullptr;
};

TEST_F(CardTest, PictureCaptionAndLevelSizedFromTheCard)
{
    card->LoadImage(QELPhrase(std::string("tree"), std::string("tree")));
    // 170.1 is nine tenths of the width 189 and also three quarters of the height 226.8, so the
    // picture comes out square.
    EXPECT_FLOAT_EQ(card->_image->Size().x, 170.1f);
    EXPECT_FLOAT_EQ(card->_image->Size().y, 170.1f);
    for (SceneObject* o : {card->_leftMask, card->_rightMask, card->_tickMask, card->_tickImage})
        EXPECT_EQ(o->Size(), card->_image->Size());
    // The tick mask has the picture's full size but starts at zero scale, which is what keeps the
    // tick unseen until ShowTick.
    EXPECT_EQ(card->_tickMask->LocalScale(), (Vec3{0, 0, 0}));
    EXPECT_FALSE(card->_leftMask->ActiveSelf());

    card->ShowText("tree");
    // 27.216 is 0.12 of the card's height. The caption's background is 1.1 times the card's width,
    // so it sticks out at both sides, and 0.48 of its height.
    EXPECT_FLOAT_EQ(card->_text->FontSize(), 27.216f);
    EXPECT_FLOAT_EQ(card->_textBG->Size().x, 207.9f);
    EXPECT_FLOAT_EQ(card->_textBG->Size().y, 108.864f);
    EXPECT_LT(card->_textBG->Position().y, card->Object()->Position().y);
    EXPECT_EQ(card->GetText(), "tree");

    card->ShowLevel("3");
    // The level's band is exactly as wide as the card and 0.24 of its height, half as tall as the
    // caption's background.
    EXPECT_FLOAT_EQ(card->_textLevelBG->Size().x, 189.0f);
    EXPECT_FLOAT_EQ(card->_textLevelBG->Size().y, 54.432f);
    EXPECT_GT(card->_textLevelBG->Position().y, card->Object()->Position().y);
    EXPECT_EQ(card->_textLevel->GetText(), "Level 3");
    EXPECT_TRUE(card->_textLevelBG->ActiveSelf());
    card->HideLevel();
    EXPECT_FALSE(card->_textLevelBG->ActiveSelf());
}

TEST_F(CardTest, ModesMasksAndCuts)
{
    card->SwitchMode(CardMode::RightCut);
    EXPECT_TRUE(card->_rightMask->ActiveSelf());
    EXPECT_FALSE(card->_leftMask->ActiveSelf());
    // No ShowAll comes between the two modes, so this switch must itself drop the mask of the mode
    // before it.
    card->SwitchMode(CardMode::LeftFade);
    EXPECT_TRUE(card->_leftMask->ActiveSelf());
    EXPECT_FALSE(card->_rightMask->ActiveSelf());

    // Cutting works on the picture's alpha and its background. The mask belongs to the mode, so it
    // must survive both Cut and UnCut.
    card->Cut();
    EXPECT_EQ(card->_image->GetComponent<Image>()->GetColor().a, 0.0f);
    EXPECT_FALSE(card->_imageBG->ActiveSelf());
    EXPECT_TRUE(card->_leftMask->ActiveSelf());
    card->UnCut();
    EXPECT_EQ(card->_image->GetComponent<Image>()->GetColor(), (Rgba{1, 1, 1, 1}));
    EXPECT_TRUE(card->_imageBG->ActiveSelf());

    card->SwitchMode(CardMode::ShowAll);
    EXPECT_EQ(card->Mode(), CardMode::ShowAll);
    EXPECT_FALSE(card->_leftMask->ActiveSelf());
    EXPECT_FALSE(card->_rightMask->ActiveSelf());
    EXPECT_EQ(card->_image->GetComponent<Image>()->GetColor().a, 1.0f);
}

TEST_F(CardTest, TickGrowsAfterItsDelayAndRevealFadesThePictureIn)
{
    card->ShowTick(0.5f, 1.0f);
    // Only y starts at zero: the tick opens along one axis, with x already at full scale during
    // the delay.
    EXPECT_EQ(card->_tickMask->LocalScale(), (Vec3{1, 0, 0}));
    board.driver.AdvanceSeconds(0.98f);
    EXPECT_EQ(card->_tickMask->LocalScale().y, 0.0f);
    // Now 1.24 s in, so 0.48 of the way through the 0.5 s growth that began at 1 s: in-sine gives
    // 1 - cos(0.48 * 90 degrees), about 0.27.
    board.driver.AdvanceSeconds(0.26f);
    const float half = card->_tickMask->LocalScale().y;
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, 0.6f); // in-sine: slower than linear at first
    // At 1.54 s the growth, due to end at 1.5 s, must have landed exactly on full scale.
    board.driver.AdvanceSeconds(0.3f);
    EXPECT_EQ(card->_tickMask->LocalScale(), (Vec3{1, 1, 1}));

    card->RevealImage(0.4f, 0.0f);
    // With no delay, the very first frame must already have the picture nearly transparent.
    board.driver.StepFrame();
    EXPECT_LT(card->_image->GetComponent<Image>()->GetColor().a, 0.1f);
    board.driver.AdvanceSeconds(0.5f);
    EXPECT_EQ(card->_image->GetComponent<Image>()->GetColor().a, 1.0f);
}

TEST_F(CardTest, WiggleRocksWithin8DegreesForeverAndShakeStaysWithin12)
{
    // A fixed seed makes random choices repeat, so the reach expected below does not vary from run
    // to run.
    board.driver.Seed(3);
    card->Wiggle(0.0f);
    float lowest = 0.0f, highest = 0.0f;
    for (int i = 0; i < 500; ++i)
    {
        board.driver.StepFrame();
        const float angle = Signed(card->Object()->LocalEulerAngles().z);
        lowest = std::min(lowest, angle);
        highest = std::max(highest, angle);
    }
    EXPECT_GE(lowest, -8.001f);
    EXPECT_LE(highest, 8.001f);
    // The outer bounds would also hold for a card that never moved, so each side must reach at
    // least 2.9 degrees as well.
    EXPECT_LE(lowest, -2.9f);
    EXPECT_GE(highest, 2.9f);
    const float before = card->Object()->LocalEulerAngles().z;
    board.driver.AdvanceSeconds(0.07f);
    EXPECT_NE(card->Object()->LocalEulerAngles().z, before); // still rocking after 10 s

    QELSentenceCard* other = board.Card({3, 0});
    Card* shaken = other->GetCard();
    for (int round = 0; round < 5; ++round)
    {
        shaken->Shake(0.0f, 0.6f, 1.0f);
        // 35 frames of 0.02 s make 0.7 s, past the 0.6 s shake, so each round must end upright and
        // leave no tilt for the next.
        for (int i = 0; i < 35; ++i)
        {
            board.driver.StepFrame();
            EXPECT_LE(std::fabs(Signed(shaken->Object()->LocalEulerAngles().z)), 12.001f);
        }
        EXPECT_NEAR(Signed(shaken->Object()->LocalEulerAngles().z), 0.0f, 1e-4f);
    }
}

} // namespace

// Offline or before its download, a card's face shows its caption large in place of the blank picture,
// and the picture once the store has it (asked again after RetryEvery on the game clock, then less often).
TEST_F(CardTest, ACardWithoutItsPictureShowsItsCaptionUntilThePictureArrives)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qel-card-missing-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "images");
    board.driver.GetEngine().GetService<DataFolder>().SetPath(dir.string());
    CardImage& store = board.driver.GetEngine().GetService<CardImage>();
    const std::string url = "http://127.0.0.1:9/pics/tree.png"; // nothing listens: offline
    auto vocabulary = std::make_shared<Vocabulary>();
    // The phrase below finds its picture through its second string, the key "tree", while the
    // caption comes from its first.
    vocabulary->Add("tree", url);

    card->LoadImage(QELPhrase(std::string("a tall tree"), std::string("tree"), vocabulary));
    ASSERT_NE(card->_faceCaption, nullptr);
    EXPECT_TRUE(card->PictureMissing());
    EXPECT_TRUE(card->_faceCaption->Object()->ActiveSelf());
    EXPECT_EQ(card->_faceCaption->GetText(), "a tall tree");
    EXPECT_GT(card->_faceCaption->FontSize(),
              card->GetEngine().GetService<Dimensions>().GetCardTextSize(card->Object()->Size()))
        << "larger than the caption under the card";

    // The picture comes onto the device (a download finished, say); the face shows it within a second.
    Picture tiny(2, 2, {});
    // The file takes the local name the store derives from the address, and is written before
    // LoadImages, so the store can find it on disk with no network.
    ASSERT_TRUE(tiny.SavePng((dir / "images" / CardImage::LocalFileName(url)).string()));
    store.LoadImages({url});
    board.driver.AdvanceSeconds(Card::RetryEvery + 0.1f);
    EXPECT_FALSE(card->PictureMissing());
    EXPECT_FALSE(card->_faceCaption->Object()->ActiveSelf());
    EXPECT_NE(card->_image->GetComponent<Image>()->GetSprite(), nullptr);
    std::filesystem::remove_all(dir);
}

#include "media/CardImage.h"

#include "support/ManualClock.h"
#include "support/PictureServer.h"

#include "platform/base/LogCapture.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Sprite.h"
#include "platform/net/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace QEL;
using namespace std::chrono_literals;
using Platform::LogCapture;

namespace
{

// The store is declared after the server and the clock it works with, so it would be destroyed
// before them even without the reset in TearDown.
class CardImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int counter = 0;
        // The process id keeps test programs that run at the same time apart, and the counter
        // keeps the tests of one process apart: the third test of process 812 works in
        // qel-images-812-2.
        _dir = std::filesystem::temp_directory_path() /
               ("qel-images-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(_dir);
        store = MakeStore();
    }
    void TearDown() override
    {
        // The store goes before its directory does, so no live store is left working on files that
        // are being deleted.
        store.reset();
        std::filesystem::remove_all(_dir);
    }

    // A store on a clock that stands still: its waits end only when the downloads do.
    std::unique_ptr<CardImage> MakeStore(std::shared_ptr<Testing::ManualClock> on = nullptr)
    {
        auto made = CardImage::MakeSeparate(_dir.string());
        // Each call also replaces the fixture's clock, so a test that advances it moves the store
        // made last. A test that makes its own store must read the clock after this call, not
        // before.
        clock = on ? on : std::make_shared<Testing::ManualClock>();
        made->SetClock(clock);
        return made;
    }

    // The URL has to be given in the form that is fetched: the picture listed as dog.svg is looked
    // up here as dog.png.
    std::string ImagePath(const std::string& url) const
    {
        return (_dir / "images" / CardImage::LocalFileName(url)).string();
    }
    // directory_iterator throws when images does not exist, so this may be called only after
    // LoadImages or after the test has created the directory. The names come in no fixed order.
    std::vector<std::string> ImageFiles() const
    {
        std::vector<std::string> names;
        for (auto& entry : std::filesystem::directory_iterator(_dir / "images"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    Testing::PictureServer server;
    std::shared_ptr<Testing::ManualClock> clock;
    std::unique_ptr<CardImage> store;
    std::filesystem::path _dir;
};

} // namespace

TEST(CardImageNameTest, NamesFilesByTheMd5OfTheLowerCasedAsciiUrl)
{
    struct Case
    {
        std::string url, md5;
    };
    // Digests computed independently of this code.
    const Case cases[] = {
        {"https://pictures.example.org/set/cat.png", "d3108e1a29edaa4caec905ed2ccf4cff"},
        {"HTTPS://Pictures.Example.org/SET/Cat.PNG", "d3108e1a29edaa4caec905ed2ccf4cff"},
        {"http://x/caf\xC3\xA9.png", "eaf90ff2164e008ae42283fc8195099e"},      // one '?' for the accent
        {"http://x/\xF0\x9F\x98\x80.png", "0ce4f8d0dabc8c38cc03f8e419ade6b8"}, // one for an emoji too
        {"http://x/\xC3\xA9\xF0\x9F\x98\x80.png", "58ce53330e309509e5eee0c8a8fff183"}, // "??"
    };
    for (const Case& c : cases)
    {
        // Replacement goes by character, not by byte: the accented letter takes two bytes in UTF-8
        // and the emoji four, yet each leaves a single '?' in the text that is hashed.
        std::string name = CardImage::LocalFileName(c.url);
        EXPECT_EQ(name, c.md5 + ".png") << c.url;
        // An MD5 digest is 32 hex digits, and the extension adds four characters.
        EXPECT_EQ(name.size(), 36u);
    }
}

TEST_F(CardImageTest, DownloadsEachPictureOnceAndServesItsSprite)
{
    std::string cat = server.Url("/pics/cat.png");
    std::string dog = server.Url("/pics/dog.svg"); // fetched as .png
    // One URL is listed twice and the last entry is no URL at all. The clock stands still, so the
    // call returns only if the bad entry counts as done too instead of being waited for.
    store->LoadImages({cat, dog, cat, "no picture here"});

    EXPECT_EQ(server.Requests("/pics/cat.png"), 1);
    EXPECT_EQ(server.Requests("/pics/dog.png"), 1);
    EXPECT_TRUE(Platform::Files::Exists(ImagePath(cat)));
    EXPECT_TRUE(Platform::Files::Exists(ImagePath(server.Url("/pics/dog.png"))));

    auto sprite = store->GetSprite(dog);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Width(), 64);
    EXPECT_FLOAT_EQ(sprite->PixelsPerUnit(), 480.0f);
    EXPECT_EQ(store->GetSprite(" " + dog + "\t"), sprite) << "trimmed, and cached";
    EXPECT_TRUE(store->IsLoaded());

    // Known URLs count at once, in this run and from the files in later runs.
    store->LoadImages({cat, dog});
    EXPECT_EQ(server.TotalRequests(), 2);
    store = MakeStore();
    store->LoadImages({cat, dog});
    EXPECT_EQ(server.TotalRequests(), 2);
    EXPECT_NE(store->GetSprite(cat), nullptr);
}

TEST_F(CardImageTest, UrlsThatDifferInCaseShareOneTransfer)
{
    // The delay keeps the first transfer running while the second URL is dealt with. With instant
    // answers the second could simply find the finished file, and sharing a running transfer would
    // go untested.
    server.latency = 100ms;
    std::string lower = server.Url("/pics/cat.png");
    std::string upper = server.Url("/PICS/cat.png"); // another key, the same file
    store->LoadImages({lower, upper});
    // The two counts are added because it does not matter which spelling is sent, as long as only
    // one is.
    EXPECT_EQ(server.Requests("/pics/cat.png") + server.Requests("/PICS/cat.png"), 1);
    EXPECT_EQ(ImageFiles().size(), 1u);
    EXPECT_NE(store->GetSprite(upper), nullptr);
}

TEST_F(CardImageTest, KeepsOnlyWholePicturesAndSaysWhyTheOthersFailed)
{
    LogCapture log;
    struct Case
    {
        std::string path, why;
    };
    const Case cases[] = {
        {"/missing.png", "HTTP status 404"},
        {"/error.png", "HTTP status 500"},
        {"/short.png", ""}, // in curl's words
        {"/huge.png", "too large: 5000 x 5000 pixels, more than 4096 on a side"},
        {"/page.png", "not a picture (PNG, JPEG or BMP)"},
        {"/noise.png", "not a picture: it does not decode"},
        {"/giant.png", "too large: 100000 x 100000 pixels, more than 4096 on a side"},
        {"/big.png", "too large: more than 16777216 bytes"},
        {"/big-chunked.png", "too large: more than 16777216 bytes"},
        {"/loop.png", ""},
        // A whole picture on this machine, which a followed redirect would have fetched.
        {"/to-file" + (_dir / "secret.png").string(), ""},
    };
    {
        std::ofstream(_dir / "secret.png", std::ios::binary) << server.Png();
    }
    std::vector<std::string> urls;
    for (const Case& c : cases)
        urls.push_back(server.Url(c.path));
    store->LoadImages(urls);

    EXPECT_TRUE(ImageFiles().empty()) << "no file, not even a partial one";
    for (const Case& c : cases)
    {
        std::string url = server.Url(c.path);
        EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(),
                                [&](const std::string& line) { return line.find(url) != std::string::npos; }))
            << url << " was not logged";
        ASSERT_TRUE(store->FailureOf(url).has_value()) << c.path;
        if (!c.why.empty())
        {
            EXPECT_EQ(*store->FailureOf(url), c.why);
        }
    }

    // Counted at once the second time; the sprite is not fetched again right after the failure.
    log.Clear();
    store->LoadImages({server.Url("/missing.png")});
    EXPECT_EQ(store->GetSprite(server.Url("/missing.png")), nullptr);
    EXPECT_TRUE(log.Contains("Not downloaded: " + server.Url("/missing.png")));
    EXPECT_EQ(server.Requests("/missing.png"), 1);

    // A card asks at every drawing: the line is said once a screen, and again on the next screen.
    for (int i = 0; i < 15; ++i)
        store->GetSprite(server.Url("/missing.png"));
    EXPECT_EQ(
        std::count(log.Lines().begin(), log.Lines().end(), "Not downloaded: " + server.Url("/missing.png")),
        1);
    EXPECT_EQ(log.Lines(Platform::Log::Level::Debug).size(), log.Lines().size()) << "all of them debug lines";
    store->LoadImages({server.Url("/missing.png")});
    store->GetSprite(server.Url("/missing.png"));
    EXPECT_EQ(
        std::count(log.Lines().begin(), log.Lines().end(), "Not downloaded: " + server.Url("/missing.png")),
        2);
}

TEST_F(CardImageTest, ASentenceWhosePicturesAreLateShowsAtOnceAndGetsThemLater)
{
    store = MakeStore(std::make_shared<Testing::ManualClock>(true)); // the wait's deadline passes at once
    // Waiting 1500 ms with a check every 100 ms gives the 15 checks expected below. The time
    // passes on the manual clock, so the test itself does not take that long.
    store->SetDeadlines(1500ms, 1000ms);
    int checks = 0;
    store->SetWaitHook([&](int ready, int total) {
        ++checks;
        EXPECT_EQ(ready, 0);
        EXPECT_EQ(total, 6);
    });
    // The server must hold its answers before LoadImages starts: a picture that arrived during the
    // wait would raise ready above 0 and fail the hook's check.
    server.Hold();
    std::vector<std::string> sentence;
    for (int i = 0; i < 6; ++i)
        sentence.push_back(server.Url("/pics/word" + std::to_string(i) + ".png"));
    store->LoadImages(sentence);
    EXPECT_GE(checks, 15) << "progress at every 100 ms of the wait";

    for (const std::string& url : sentence)
        EXPECT_EQ(store->GetSprite(url), nullptr) << "on its way: the card shows its text";
    // Released before WaitForDownloads, since the downloads cannot complete while their answers
    // are held back.
    server.Release();
    store->WaitForDownloads();
    for (const std::string& url : sentence)
        EXPECT_NE(store->GetSprite(url), nullptr) << "there once its download has completed";
    EXPECT_EQ(server.TotalRequests(), 6) << "nothing was fetched again on the game thread";
}

TEST_F(CardImageTest, AStalledServerCannotHoldTheGame)
{
    // A body that stops after a few bytes, and an answer that never starts.
    for (const std::string path : {"/stall.png", "/silent.png"})
    {
        LogCapture log;
        // Each path gets a new store and clock, so neither failures nor elapsed time carry over
        // from the path before.
        store = MakeStore(std::make_shared<Testing::ManualClock>(true));
        std::string stall = server.Url(path);
        // Taken from the clock that MakeStore has just put in place. Nothing else moves it before
        // the check, so the difference is the time LoadImages spent waiting: 30 s, well short of
        // the 120 s a transfer may last.
        const auto start = clock->Now();
        store->LoadImages({stall});
        EXPECT_TRUE(log.Contains("Picture download timed out: " + stall)) << path;
        EXPECT_EQ(clock->Now() - start, std::chrono::seconds(30)) << path << ": the wait's deadline";

        // The transfer itself ends at its timeout, leaving nothing behind.
        ASSERT_TRUE(server.AwaitRequests(path, 1)) << path;
        clock->Advance(CardImage::TransferTimeout);
        store->WaitForDownloads();
        ASSERT_TRUE(store->FailureOf(stall).has_value()) << path;
        EXPECT_EQ(*store->FailureOf(stall), "timed out after 120 s");
        EXPECT_TRUE(ImageFiles().empty()) << path;
        EXPECT_EQ(store->GetSprite(stall), nullptr);
        EXPECT_EQ(server.Requests(path), 1) << path << ": not fetched again just after it timed out";

        // A while later a card asks for it again: fetched in the background, without holding the card.
        clock->Advance(CardImage::RetryAfter);
        EXPECT_EQ(store->GetSprite(stall), nullptr);
        ASSERT_TRUE(server.AwaitRequests(path, 2)) << path;
        // The second transfer gets no complete answer either, so it is brought to its timeout as
        // well before the next path replaces the store.
        clock->Advance(CardImage::TransferTimeout);
        store->WaitForDownloads();
    }
}

TEST_F(CardImageTest, ACardNeverWaitsForAPictureOnTheGameThread)
{
    // A stored file cut short, from a server that never answers: the card gets no picture at once,
    // without waiting on the game thread, and the picture is fetched again in the background.
    std::string url = server.Url("/silent.png");
    std::filesystem::create_directories(_dir / "images");
    {
        // The first 500 bytes still begin like a PNG, so the fault shows when the file is decoded
        // and not from its name or its presence.
        std::ofstream(ImagePath(url), std::ios::binary) << server.Png().substr(0, 500);
    }
    store->LoadImages({url});
    EXPECT_EQ(server.Requests("/silent.png"), 0) << "an existing file counts as the picture";
    // This call finds that the file does not decode, removes it and starts a download, and returns
    // null without waiting for the result.
    EXPECT_EQ(store->GetSprite(url), nullptr);
    EXPECT_TRUE(server.AwaitRequests("/silent.png", 1));
    EXPECT_FALSE(std::filesystem::exists(ImagePath(url))) << "the broken file is gone";
    EXPECT_EQ(store->GetSprite(url), nullptr) << "while its download runs";
    // The server never answers, so the transfer can end only by its timeout; the clock goes one
    // second past it before the test waits.
    clock->Advance(CardImage::TransferTimeout + 1s);
    store->WaitForDownloads();
}

TEST_F(CardImageTest, AStoredFileThatDoesNotDecodeIsFetchedAgain)
{
    // Cut short by a power loss: larger than 1000 bytes, under its final name.
    std::string url = server.Url("/pics/cat.png");
    std::filesystem::create_directories(_dir / "images");
    {
        std::ofstream(ImagePath(url), std::ios::binary) << server.Png().substr(0, 2000);
    }
    store->LoadImages({url});
    EXPECT_EQ(server.Requests("/pics/cat.png"), 0) << "an existing file counts as the picture";

    // The first request for the sprite uncovers the broken file and starts the new download. The
    // picture is there only for a call made after that download, which is why GetSprite is called
    // twice.
    EXPECT_EQ(store->GetSprite(url), nullptr);
    store->WaitForDownloads();
    EXPECT_EQ(server.Requests("/pics/cat.png"), 1);
    auto sprite = store->GetSprite(url);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Width(), 64);
    // Reads the file itself, since a good sprite alone would not show that the copy for later runs
    // is whole. An empty string means that CheckPicture accepts the bytes.
    EXPECT_EQ(CardImage::CheckPicture(*Platform::Files::ReadAll(ImagePath(url))), "");
}

TEST_F(CardImageTest, RemovesTemporaryFilesOfProcessesThatNoLongerRun)
{
    std::filesystem::create_directories(_dir / "images");
    // A temporary name carries the id of the process that wrote it, here this one. Linux hands out
    // ids only up to 4194304, so 2147483000 belongs to no process, and a.part names none at all;
    // both files have to go.
    const std::string own = "b.png." + std::to_string(::getpid()) + "-7.part";
    for (const std::string& name : {std::string("a.png.2147483000-0.part"), std::string("a.part"), own,
                                    std::string("c.png.1-3.part"), std::string("d.png")})
        std::ofstream(_dir / "images" / name) << "x";
    // An empty list has nothing to download, yet the clean-up still has to run.
    store->LoadImages({});
    auto files = ImageFiles();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{own, "c.png.1-3.part", "d.png"}))
        << "only those of running processes (this one, process 1) and the pictures stay";
}

TEST_F(CardImageTest, ASmallStoredPictureIsShownOfflineAndUnknownUrlsAreNotFound)
{
    LogCapture log;
    std::string url = server.Url("/pics/cat.png");
    std::filesystem::create_directories(_dir / "images");
    Platform::Picture tiny(2, 2, {});
    tiny.SetPixel(1, 1, 0xff0000ffu);
    ASSERT_TRUE(tiny.SavePng(ImagePath(url)));
    ASSERT_LE(*Platform::Files::Size(ImagePath(url)), 1000u);
    server.Stop();
    store->LoadImages({" " + url + " \t", server.Url("/pics/dog.png ")});

    // White space about a URL is no part of it, whichever side writes it.
    EXPECT_NE(store->GetSprite(url), nullptr) << "a picture of a few bytes is a picture";
    EXPECT_NE(store->GetSprite("\n" + url + "  "), nullptr);
    EXPECT_EQ(store->GetSprite(server.Url("/pics/dog.png")), nullptr) << "listed, but not on the device";
    EXPECT_FALSE(log.Contains("Not found " + server.Url("/pics/dog.png")));
    EXPECT_EQ(store->GetSprite(server.Url("/pics/cow.png")), nullptr);
    EXPECT_TRUE(log.Contains("Not found " + server.Url("/pics/cow.png")));
    EXPECT_EQ(store->GetSprite(""), nullptr);
    EXPECT_TRUE(log.Contains("Not found "));
}

TEST_F(CardImageTest, OnlyHttpAndHttpsAreFetched)
{
    std::string local = (_dir / "secret.png").string();
    {
        // The file exists and holds a whole picture, so a null sprite comes from the refused
        // scheme and not from a missing or broken file.
        std::ofstream(local, std::ios::binary) << server.Png();
    }
    store->LoadImages({"file://" + local});
    EXPECT_TRUE(ImageFiles().empty());
    EXPECT_EQ(store->GetSprite("file://" + local), nullptr);
}

TEST(CardImageCheckTest, GifPicturesAreNotKept)
{
    // Its decoder takes the size of whichever image block it reaches, past bytes it skips, so a small
    // file could make it allocate gigabytes: a 1 x 1 GIF is refused like a huge one.
    using namespace std::string_literals;
    // The s suffix keeps the literal's full length; as a plain C string it would end at the first
    // zero byte, after 7 characters. It is split before the D because \x02D would be read as a
    // single hex escape.
    const std::string gif = "GIF89a\x01\0\x01\0\x80\0\0\xff\xff\xff\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\x02"
                            "D\x01\0;"s;
    EXPECT_EQ(CardImage::CheckPicture(gif), "not a picture the store keeps: GIF pictures are not kept");
}

TEST(CardImageCheckTest, APngWhoseChunkRunsPastItsEndIsRefusedWithoutDecoding)
{
    // Found by fuzzing: given these 263 bytes, the decoder spins for good instead of failing.
    auto bytes = Platform::Files::ReadAll(std::string(QEL_SOURCE_DIR) +
                                          "/fuzz/corpus/picture_store/regression-png-chunk-past-end.png");
    // Stops here when the corpus file cannot be read, since the next line dereferences the
    // optional.
    ASSERT_TRUE(bytes.has_value());
    // The reason is the same as for bytes that fail in the decoder, but here it has to be found
    // before decoding, or the call would not return.
    EXPECT_EQ(CardImage::CheckPicture(*bytes), "not a picture: it does not decode");
}

TEST_F(CardImageTest, DecodedPicturesStayAcrossLoadsWithinTheirBound)
{
    const std::string a = server.Url("/pics/a.png"), b = server.Url("/pics/b.png"),
                      c = server.Url("/pics/c.png");
    const std::size_t picture = 64 * 64 * 4;
    store->SetCacheBytes(2 * picture);
    store->LoadImages({a, b});
    auto spriteA = store->GetSprite(a);
    auto spriteB = store->GetSprite(b);
    ASSERT_NE(spriteA, nullptr);
    ASSERT_NE(spriteB, nullptr);

    // The next load keeps them: served again without the file.
    std::filesystem::remove(ImagePath(a));
    store->LoadImages({a, c});
    EXPECT_EQ(store->GetSprite(a), spriteA);

    // A third picture puts out the one asked for least recently (b), never more than the bound.
    ASSERT_NE(store->GetSprite(c), nullptr);
    EXPECT_EQ(store->CachedPictures(), 2u);
    EXPECT_EQ(store->CachedBytes(), 2 * picture);
    EXPECT_EQ(store->GetSprite(a), spriteA);
    auto again = store->GetSprite(b);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, spriteB) << "decoded again from its file";
    EXPECT_LE(store->CachedBytes(), 2 * picture);

    // A lower bound trims at once; one picture larger than the bound is still kept alone.
    store->SetCacheBytes(picture / 2);
    EXPECT_EQ(store->CachedPictures(), 1u);
    EXPECT_EQ(store->GetSprite(b), again);
}

TEST_F(CardImageTest, PicturesAreDecodedNoLargerThanTheyAreDrawnAndKeepTheirWorldSize)
{
    const std::string cat = server.Url("/pics/cat.png");
    store->SetLargestDrawnSide(20);
    store->LoadImages({cat});
    auto sprite = store->GetSprite(cat);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Width(), 20);
    EXPECT_EQ(sprite->Height(), 20);
    EXPECT_EQ(store->CachedBytes(), 20u * 20u * 4u);
    EXPECT_FLOAT_EQ(static_cast<float>(sprite->Width()) / sprite->PixelsPerUnit(), 64.0f / 480.0f);
}

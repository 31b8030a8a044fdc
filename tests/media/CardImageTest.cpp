#include "media/CardImage.h"

#include "support/PictureServer.h"

#include "platform/base/LogCapture.h"
#include "platform/graphics/Sprite.h"
#include "platform/net/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace QEL;
using namespace std::chrono_literals;
using Platform::LogCapture;

namespace
{

class CardImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int counter = 0;
        _dir = std::filesystem::temp_directory_path() /
               ("qel-images-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(_dir);
        store = CardImage::MakeSeparate(_dir.string());
    }
    void TearDown() override
    {
        store.reset();
        std::filesystem::remove_all(_dir);
    }

    std::string ImagePath(const std::string& url) const
    {
        return (_dir / "images" / CardImage::LocalFileName(url)).string();
    }
    std::vector<std::string> ImageFiles() const
    {
        std::vector<std::string> names;
        for (auto& entry : std::filesystem::directory_iterator(_dir / "images"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    Testing::PictureServer server;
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
        {"http://x/\xF0\x9F\x98\x80.png", "58ce53330e309509e5eee0c8a8fff183"}, // two for an emoji
    };
    for (const Case& c : cases)
    {
        std::string name = CardImage::LocalFileName(c.url);
        EXPECT_EQ(name, c.md5 + ".png") << c.url;
        EXPECT_EQ(name.size(), 36u);
    }
}

TEST_F(CardImageTest, DownloadsEachPictureOnceAndServesItsSprite)
{
    std::string cat = server.Url("/pics/cat.png");
    std::string dog = server.Url("/pics/dog.svg"); // fetched as .png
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
    store = CardImage::MakeSeparate(_dir.string());
    store->LoadImages({cat, dog});
    EXPECT_EQ(server.TotalRequests(), 2);
    EXPECT_NE(store->GetSprite(cat), nullptr);
}

TEST_F(CardImageTest, UrlsThatDifferInCaseShareOneTransfer)
{
    server.latency = 100ms;
    std::string lower = server.Url("/pics/cat.png");
    std::string upper = server.Url("/PICS/cat.png"); // another key, the same file
    store->LoadImages({lower, upper});
    EXPECT_EQ(server.Requests("/pics/cat.png") + server.Requests("/PICS/cat.png"), 1);
    EXPECT_EQ(ImageFiles().size(), 1u);
    EXPECT_NE(store->GetSprite(upper), nullptr);
}

TEST_F(CardImageTest, FailedDownloadsLeaveNoFileAndTheWaitEnds)
{
    LogCapture log;
    std::vector<std::string> urls;
    for (const char* path : {"/missing.png", "/error.png", "/short.png", "/huge.png", "/page.png"})
        urls.push_back(server.Url(path));
    store->LoadImages(urls);

    EXPECT_TRUE(ImageFiles().empty()) << "no file, not even a partial one";
    for (const std::string& url : urls)
        EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(),
                                [&](const std::string& line) { return line.find(url) != std::string::npos; }))
            << url << " was not logged";

    // Counted at once the second time; the sprite falls back to the network and has no picture.
    log.Clear();
    store->LoadImages({server.Url("/missing.png")});
    EXPECT_EQ(server.Requests("/missing.png"), 1);
    EXPECT_EQ(store->GetSprite(server.Url("/missing.png")), nullptr);
    EXPECT_TRUE(log.Contains("Not downloaded: " + server.Url("/missing.png")));
    EXPECT_EQ(server.Requests("/missing.png"), 2);
}

TEST_F(CardImageTest, AStalledServerCannotHoldTheGame)
{
    LogCapture log;
    store->SetDeadlines(1500ms, 1000ms);
    int checks = 0;
    store->SetWaitHook([&](int ready, int total) {
        ++checks;
        EXPECT_EQ(total, 2);
        EXPECT_LE(ready, total);
    });
    auto start = std::chrono::steady_clock::now();
    store->LoadImages({server.Url("/stall.png"), server.Url("/pics/a.png")});
    auto waited = std::chrono::steady_clock::now() - start;

    EXPECT_GE(waited, 1400ms);
    EXPECT_LT(waited, 5s);
    EXPECT_GE(checks, 10) << "progress at least every 100 ms";
    EXPECT_FALSE(Platform::Files::Exists(ImagePath(server.Url("/stall.png"))));
    EXPECT_TRUE(Platform::Files::Exists(ImagePath(server.Url("/pics/a.png"))));

    start = std::chrono::steady_clock::now();
    EXPECT_EQ(store->GetSprite(server.Url("/stall.png")), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
}

TEST_F(CardImageTest, SmallFilesAreNotTrustedAndUnknownUrlsAreNotFound)
{
    LogCapture log;
    std::string url = server.Url("/pics/cat.png");
    std::filesystem::create_directories(_dir / "images");
    {
        std::ofstream(ImagePath(url), std::ios::binary) << server.Png().substr(0, 1000);
    }
    store->LoadImages({url, server.Url("/pics/dog.png ")});
    EXPECT_EQ(server.Requests("/pics/cat.png"), 0) << "an existing file counts as the picture";

    EXPECT_NE(store->GetSprite(url), nullptr) << "fetched from the network instead";
    EXPECT_TRUE(log.Contains("Not downloaded: " + url));
    EXPECT_EQ(server.Requests("/pics/cat.png"), 1);

    // LoadImages keeps the space, GetSprite trims it: the listed URL is never found.
    EXPECT_EQ(store->GetSprite(server.Url("/pics/dog.png ")), nullptr);
    EXPECT_TRUE(log.Contains("Not found " + server.Url("/pics/dog.png ")));
    EXPECT_EQ(store->GetSprite(""), nullptr);
    EXPECT_TRUE(log.Contains("Not found "));
}

TEST_F(CardImageTest, OnlyHttpAndHttpsAreFetched)
{
    std::string local = (_dir / "secret.png").string();
    {
        std::ofstream(local, std::ios::binary) << server.Png();
    }
    store->LoadImages({"file://" + local});
    EXPECT_TRUE(ImageFiles().empty());
    EXPECT_EQ(store->GetSprite("file://" + local), nullptr);
}

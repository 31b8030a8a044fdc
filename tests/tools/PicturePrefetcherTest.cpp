/*
 * Runs PicturePrefetcher::Prefetch on temporary data folders and checks the images folder, the
 * messages and the status. One test downloads from a local PictureServer that also gives bad
 * answers, then repeats the run to see what is asked for again. The other fills a copy of the demo
 * from local pictures and compares the result byte for byte with the committed images.
 */
#include "tools/PicturePrefetcher.h"

#include "DataFolder.h"
#include "support/PictureServer.h"

#include "media/CardImage.h"
#include "platform/net/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

using namespace QEL;

namespace
{

// Maps each file name to its full content, so comparing two maps compares both the set of files
// and their bytes. The folder has to exist, or the iterator throws.
std::map<std::string, std::string> FilesIn(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = *Platform::Files::ReadAll(entry.path().string());
    return files;
}

} // namespace

TEST(PicturePrefetcherTest, FetchesEveryPictureTheContentNamesAndListsFailures)
{
    Testing::PictureServer server;
    ToolFixtures::DataFolder data;
    data.Write("convs.json", R"([{"name":"n","vocabulary":{
        "a":{"symbolId":"a","symbolUri":")" +
                                 server.Url("/pics/a.png") + R"("},
        "b":{"symbolId":"b","symbolUri":")" +
                                 server.Url("/pics/b.svg") + R"("},
        "c":{"symbolId":"c","symbolUri":")" +
                                 server.Url("/missing.png") + R"("},
        "e":{"symbolId":"e","symbolUri":")" +
                                 server.Url("/noise.png") + R"("},
        "f":{"symbolId":"f","symbolUri":")" +
                                 server.Url("/huge.png") + R"("},
        "d":{"symbolId":"d","symbolUri":"https://pictures.example.org/page.html"}},
        "dialogue":[{"sentence":[]}]}])");
    data.Write("convselectors.json", R"([{"vocabulary":{},"dialogue":[{"sentence":[]}]}])");
    // The topic's image is a picture as well: with the five server pictures of the vocabulary it
    // makes six.
    data.Write("topicsandconvs.json", R"([{"name":"T","type":"topic","id":"t","parents":["QEL"],"image":")" +
                                          server.Url("/pics/t.png") + R"("}])");

    std::ostringstream out, err;
    EXPECT_EQ(PicturePrefetcher::Prefetch(data.Path(), {}, out, err, false), 1);
    // Each failure says why.
    for (const std::string& line :
         {"failed: " + server.Url("/missing.png") + ": HTTP status 404\n",
          "failed: " + server.Url("/noise.png") + ": not a picture: it does not decode\n",
          "failed: " + server.Url("/huge.png") +
              ": too large: 5000 x 5000 pixels, more than 4096 on a side\n"})
        EXPECT_NE(err.str().find(line), std::string::npos) << err.str();
    EXPECT_NE(out.str().find(
                  "skipped (the game fetches only .png and .svg): https://pictures.example.org/page.html"),
              std::string::npos);
    // Pictures a, b and t arrive, while missing, noise and huge fail. The .html address is skipped
    // and not counted, or the total would be 7.
    EXPECT_NE(out.str().find("3 of 6 pictures are in"), std::string::npos) << out.str();
    // The content names b.svg, but its file is looked up under the name made from the .png
    // address.
    for (const char* path : {"/pics/a.png", "/pics/b.png", "/pics/t.png"})
        EXPECT_TRUE(
            Platform::Files::Exists(data.Path() + "/images/" + CardImage::LocalFileName(server.Url(path))))
            << path;

    // A second run finds the files and fetches nothing more.
    int requests = server.TotalRequests();
    EXPECT_EQ(PicturePrefetcher::Prefetch(data.Path(), {}, out, err, false), 1);
    EXPECT_EQ(server.TotalRequests(), requests + 3) << "only the failed pictures are asked for again";
}

TEST(PicturePrefetcherTest, TheDemosImagesFolderHoldsEveryPictureUnderItsStoreName)
{
    // Filling a copy of the demo from its own pictures gives exactly the committed images folder.
    ToolFixtures::DataFolder copy("minimal");
    // The fixture's own content has to go first: its pictures would add to the result, and the
    // copy throws on a file that already exists.
    std::filesystem::remove_all(copy.Path() + "/content");
    std::filesystem::copy(std::string(QEL_SOURCE_DIR) + "/demo/content", copy.Path() + "/content");
    std::ostringstream out, err;
    // The pair maps an address prefix to a folder, so the pictures come from demo/pictures.
    int status = PicturePrefetcher::Prefetch(
        copy.Path(), {{"https://pictures.example.org/", std::string(QEL_SOURCE_DIR) + "/demo/pictures"}}, out,
        err, false);
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(err.str(), "");
    auto made = FilesIn(copy.Path() + "/images");
    auto committed = FilesIn(std::string(QEL_SOURCE_DIR) + "/demo/images");
    // Two empty folders would compare equal, so this makes sure that something was written.
    EXPECT_FALSE(made.empty());
    EXPECT_EQ(made.size(), committed.size());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print the picture bytes on a failure.
    EXPECT_TRUE(made == committed)
        << "run: qel-content prefetch demo --local https://pictures.example.org/=demo/pictures";
}

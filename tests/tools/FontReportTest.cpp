#include "check/FontReport.h"

#include "DataFolder.h"
#include "check/ContentChecker.h"

#include "platform/graphics/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace QEL;

namespace
{

// Escapes are not processed in raw strings, so U+10FFFD stands in an ordinary literal between two
// raw ones, and the compiler joins the pieces. The texts bring in Arabic, Latin, an emoji and one
// character without a font.
const char* kConversation = R"([{"name": "Hello 1", "vocabulary": {"hello": {"symbolId": "hello",
    "symbolUri": "https://pictures.example.org/openmoji/hello.png"}},
  "dialogue": [{"sentence": [{"text": "مرحبا 12", "symbolId": "hello"},
                             {"text": "hi )"
                            "\U0010FFFD"
                            R"( 🍎", "symbolId": "hello"}]}]}])";

std::string ShippedFont()
{
    return Platform::Resources::FontPathIn(Platform::Resources::DefaultRoot());
}

} // namespace

TEST(FontReport, NamesEachScriptsFontAndEveryCharacterNoFontHas)
{
    ToolFixtures::DataFolder data;
    data.Write("convs.json", kConversation);
    FontReport report = FontReport::Of(data.Path(), ShippedFont());
    std::ostringstream out;
    // The status is 1 because one character has no font; the fixture as it stands gives 0 below.
    EXPECT_EQ(report.Print(out), 1);
    // The minimal fixture's pickers and topics are Latin.
    EXPECT_EQ(out.str(), "Latn  DejaVuSans.ttf\n"
                         "Arab  NotoSansArabic-Regular.ttf\n"
                         "Zsye  NotoColorEmoji.ttf\n"
                         "convs.json: [0].dialogue[0].sentence[1].text: no font has U+10FFFD\n");

    // The checker warns of it: the game still plays, with an empty box.
    CheckReport check = ContentChecker::Check(data.Path());
    // Searched by message, so other problems in the report do not disturb the test.
    auto warning =
        std::find_if(check.Problems().begin(), check.Problems().end(), [](const ContentProblem& p) {
            return p.message.find("no font has U+10FFFD") != std::string::npos;
        });
    ASSERT_NE(warning, check.Problems().end());
    EXPECT_EQ(warning->severity, ContentProblem::Severity::Warning);
    EXPECT_EQ(warning->file, "convs.json");
    EXPECT_EQ(warning->path, "[0].dialogue[0].sentence[1].text");
}

TEST(FontReport, TheMinimalFixtureNeedsOnlyTheShippedFont)
{
    ToolFixtures::DataFolder data;
    std::ostringstream out;
    EXPECT_EQ(FontReport::Of(data.Path(), ShippedFont()).Print(out), 0);
    EXPECT_EQ(out.str(), "Latn  DejaVuSans.ttf\n");
}

// Each element of a file's array is parsed on its own (a parse of the whole file had taken eight times
// its size): a comma or bracket inside a string cuts nothing, the paths count the elements of the
// whole file, and a file that is not JSON is still skipped whole.
TEST(FontReport, FindsTheSamePathsInEachElementAndSkipsAFileThatIsNotJson)
{
    const std::string none = "x\U0010FFFD"; // a character no font has
    struct FileCase
    {
        std::string convs;
        std::vector<std::string> paths; // of the characters no font has
    };
    for (const FileCase& c : std::vector<FileCase>{
             {R"([{"name": "a ] , [ \" } {"}, {"name": ")" + none + R"("}])", {"[1].name"}},
             {"\n [ {\"name\": \"" + none + "\"} ,\n{\"x\": [1, {\"name\": \"" + none + "\"}]} ] \n",
              {"[0].name", "[1].x[1].name"}},
             {" [ ] ", {}},
             {R"({"name": ")" + none + R"("})", {"name"}}, // not an array: read whole, as before
             {R"([{"name": ")" + none + R"("},])", {}},
             {R"([,{"name": ")" + none + R"("}])", {}},
             {R"([{"name": ")" + none + R"("}] [])", {}},
             {R"([{"name": ")" + none + R"("}, {])", {}},
             {R"([{"name": ")" + none + R"("}, "open])", {}},
             {R"([{"name": ")" + none + R"("})", {}},
         })
    {
        SCOPED_TRACE(c.convs);
        ToolFixtures::DataFolder data;
        data.Write("convs.json", c.convs);
        std::vector<std::string> paths;
        for (const FontReport::Missing& m : FontReport::Of(data.Path(), ShippedFont()).missing)
        {
            EXPECT_EQ(m.file, "convs.json");
            paths.push_back(m.path);
        }
        EXPECT_EQ(paths, c.paths);
    }
}

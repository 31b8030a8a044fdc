/*
 * Runs the importer on board files and zip packages that each test writes into a temporary folder
 * of its own, and checks three results: the exit status, the two text streams and the data folder.
 * What was written is read back through ContentReader, Picture, CardImage, ContentChecker and
 * ConversationPlayer, so an import passes when the content can be read, shown and played, with the
 * raw text compared where exact bytes matter. Import() runs in the test's own process. The last
 * test also starts the built game on the imported folder. Refused imports are checked by the data
 * folder being absent or unchanged.
 */
#include "tools/BoardImporter.h"

#include "BoardPackage.h"
#include "check/CheckReport.h"
#include "check/ContentChecker.h"

#include "media/CardImage.h"
#include "model/ContentReader.h"
#include "platform/graphics/Picture.h"
#include "platform/net/Files.h"
#include "tools/ConversationPlayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace QEL;
using QEL::Testing::BoardPackage;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

namespace
{

// Turns each three bytes into four digits of six bits, so that the boards below can carry pictures
// inline. A short tail is filled with zero bits and marked with '=': "Ma" gives v = 0x4D6100,
// whose digits 19, 22 and 4 read "TWE=". Empty input gives an empty string.
std::string Base64(const std::string& bytes)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        // The cast to unsigned char keeps a byte of 0x80 or more, which a PNG has from its first
        // byte, from being sign-extended over the bits of its neighbours.
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 2]);
        text += digits[(v >> 18) & 63];
        text += digits[(v >> 12) & 63];
        // One byte left over gives two digits and "==", two bytes give three digits and "=".
        text += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? digits[v & 63] : '=';
    }
    return text;
}

// The picture used wherever a test needs a real PNG, read once and then shared. The result of the
// read is dereferenced at once, so the file has to be present under QEL_SOURCE_DIR.
const std::string& Png()
{
    static const std::string bytes =
        *Platform::Files::ReadAll(std::string(QEL_SOURCE_DIR) + "/demo/pictures/openmoji/apple.png");
    return bytes;
}

// Every PNG picture of the demo, for a package whose pictures differ as a real one's do.
std::vector<std::string> DemoPictures()
{
    std::vector<std::string> pictures;
    std::vector<fs::path> files; // in name order, so that every run makes the same package
    for (const auto& entry : fs::directory_iterator(std::string(QEL_SOURCE_DIR) + "/demo/pictures/openmoji"))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files)
        pictures.push_back(*Platform::Files::ReadAll(path.string()));
    return pictures;
}

// A plain red rectangle filling a 20 x 10 view box. Any pixel is therefore known in advance, and
// the 2:1 shape shows whether the importer keeps proportions when it draws at the card size.
const std::string Svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10">)"
                        R"(<rect width="20" height="10" fill="#f00"/></svg>)";

// Gives each test an empty folder for its input files. The data folder inside it is not created
// here, so a test can take its absence after an import as proof that nothing was written.
class BoardImporterTest : public ::testing::Test
{
protected:
    BoardImporterTest()
    {
        // mkdtemp overwrites the six X in place and returns the same buffer, so the pattern has to
        // be a writable string that lives until dir has copied it.
        std::string pattern = (fs::temp_directory_path() / "qel-import-XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    // The fixture is destroyed also when an ASSERT ends a test early, so the folder goes in that
    // case too.
    ~BoardImporterTest() override { fs::remove_all(dir); }

    // What one import returned and printed. The tests expect status 0 for an import, 1 when the
    // input or the existing content leaves nothing imported, and 2 for a wrong argument.
    struct Result
    {
        int status;
        std::string out;
        std::string err;
    };

    // Imports into Data() and captures both streams. Calling it again in one test adds to the same
    // data folder. A test lowers maxFileBytes to meet the size limit with small files.
    Result Import(const std::string& file, std::optional<std::string> locale = std::nullopt,
                  std::optional<std::string> topic = std::nullopt,
                  std::size_t maxFileBytes = ContentReader::MaxFileBytes)
    {
        std::ostringstream out, err;
        // The options are given by position, so their order here has to follow the order in which
        // BoardImporter declares them.
        int status = BoardImporter::Import({file, Data(), std::move(locale), std::move(topic), maxFileBytes},
                                           out, err);
        return {status, out.str(), err.str()};
    }
    // Every file under the data folder with its bytes.
    std::map<std::string, std::string> Snapshot() const
    {
        // Folders are entered with "/" in place of bytes, so that a folder which an import created
        // or removed also makes two snapshots differ. A data folder that does not exist gives an
        // empty map.
        std::map<std::string, std::string> files;
        if (fs::exists(Data()))
            for (const auto& entry : fs::recursive_directory_iterator(Data()))
                files[entry.path().string()] =
                    entry.is_regular_file() ? Platform::Files::ReadAll(entry.path().string()).value_or("")
                                            : "/";
        return files;
    }
    std::string WriteFile(const std::string& name, const std::string& text) const
    {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned. Binary mode keeps the bytes as given, and an
        // earlier file of that name is replaced.
        std::ofstream((dir / name).string(), std::ios::binary) << text;
        return (dir / name).string();
    }
    std::string Data() const { return (dir / "data").string(); }
    std::string Content(const std::string& file) const
    {
        // A missing file reads as empty text, so a HasSubstr check on it fails instead of crashing
        // the test.
        return Platform::Files::ReadAll(Data() + "/content/" + file).value_or("");
    }
    std::vector<std::shared_ptr<Conversation>> Conversations() const
    {
        return ContentReader::ReadConversations(Data() + "/content/convs.json", true);
    }
    std::vector<QEL::Content> Topics() const
    {
        return ContentReader::ReadTopics(Data() + "/content/topicsandconvs.json");
    }
    // The picture file that the content names by `url`.
    std::shared_ptr<Platform::Picture> PictureOf(const std::string& url) const
    {
        // The file name is derived from the normalised URL, the same two steps by which the tests
        // below look up the bytes of a stored picture.
        return Platform::Picture::Load(Data() + "/images/" +
                                       CardImage::LocalFileName(CardImage::Normalise(url)));
    }
    // Every conversation plays to its end, and the checker finds no error.
    void ExpectPlayable() const
    {
        // The checker's report is printed to text first, so that a failure shows the problems
        // themselves and not just a status.
        CheckReport report = ContentChecker::Check(Data());
        std::ostringstream problems;
        report.PrintText(problems);
        EXPECT_EQ(report.ExitStatus(), 0) << problems.str();
        // A name's last word is its card's level: a word there would be cut from the caption.
        EXPECT_THAT(problems.str(), Not(HasSubstr("as its level"))) << problems.str();
        for (const auto& c : Conversations())
        {
            // Fresh streams for each conversation keep the output of an earlier one from
            // satisfying the check on a later one.
            std::ostringstream out, err;
            EXPECT_EQ(ConversationPlayer::Play(c, 0, out, err), 0) << *c->name << ": " << err.str();
            EXPECT_THAT(out.str(), HasSubstr("selection: none")) << *c->name;
        }
    }

    fs::path dir;
};

// One board with what single files carry: numbers for ids, an inline PNG, an inline SVG, a translation,
// a button without a label, an action, a link to a board on the network and a button without picture.
std::string SingleBoard()
{
    // clang-format off
    return R"j({"format": "open-board-0.1", "id": 7, "locale": "en", "name": "Fruit",
        "license": {"type": "CC-BY-SA", "author_name": "Ana"},
        "buttons": [
            {"id": 1, "label": "apple", "image_id": 10},
            {"id": 2, "label": "red", "image_id": 11},
            {"id": 3, "image_id": 10},
            {"id": 4, "label": "clear", "action": ":clear"},
            {"id": 5, "label": "more", "load_board": {"url": "https://boards.example.org/more.obf"}},
            {"id": 6, "label": "pear", "background_color": "rgb(0, 128, 255)"},
            {"id": 9, "label": "not on the grid"}],
        "images": [
            {"id": 10, "data": "data:image/png;base64,)j" + Base64(Png()) + R"j(",
             "license": {"type": "CC-BY-SA", "author_name": "Pic"}},
            {"id": 11, "content_type": "image/svg+xml", "data": "data:image/svg+xml;base64,)j" + Base64(Svg) + R"j("}],
        "grid": {"rows": 2, "columns": 3, "order": [[1, 2, 3], [4, 5, 6]]},
        "strings": {"es": {"apple": "manzana", "Fruit": "Fruta"}}})j";
    // clang-format on
}

// Seven buttons go in and three words come out: apple, red and pear. The button without a label,
// the action and the link are each reported, and the button with id 9 is missing from the grid
// order.
TEST_F(BoardImporterTest, ASingleBoardBecomesATopicWithItsTwoConversationsAndItsPictures)
{
    Result r = Import(WriteFile("fruit.obf", SingleBoard()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("buttons[2]: no label"));
    EXPECT_THAT(r.out, HasSubstr("buttons[3] (\"clear\"): an action button (:clear)"));
    EXPECT_THAT(r.out, HasSubstr("buttons[4] (\"more\"): a link without a board"));
    EXPECT_THAT(r.out, HasSubstr("imported from fruit.obf: 1 topic, 2 conversations"));

    auto topics = Topics();
    // The topic tree holds an entry for each conversation besides the topic itself, hence three
    // entries for one board.
    ASSERT_EQ(topics.size(), 3u);
    EXPECT_EQ(topics[0].name, "Fruit");
    EXPECT_EQ(topics[0].parents, std::vector<std::string>{"QEL"});
    auto conversations = Conversations();
    ASSERT_EQ(conversations.size(), 2u);

    // Choosing: "I want" and the three words in grid order; each answer named by the next object.
    const Conversation& choosing = *conversations[0];
    EXPECT_EQ(choosing.name, "Fruit: I want 1");
    EXPECT_EQ(choosing.level, "1");
    const auto& options = *choosing.dialogue[0].sentence[1].choices;
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0].text, "apple");
    EXPECT_EQ(options[1].text, "red");
    EXPECT_EQ(options[2].text, "pear");
    // dialogue[0] is the choice itself, so the answer to the third option, pear, stands at index
    // 3.
    EXPECT_EQ(choosing.dialogue[3].sentence[0].text, "Here is pear");
    // Finding: one question per word, the asked one correct among the others.
    const Conversation& finding = *conversations[1];
    ASSERT_EQ(finding.dialogue.size(), 3u);
    EXPECT_EQ(finding.dialogue[1].sentence[0].text, "Where is red?");
    const auto& found = *finding.dialogue[1].sentence[1].multipleChoice;
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1].text, "red");
    EXPECT_EQ(found[1].correct, true);
    // The flag is optional, and a choice that leaves it unset counts as not correct.
    EXPECT_FALSE(found[0].correct.value_or(false));

    // The PNG is kept as it came, the SVG drawn at the card size keeping its 2:1 shape, the button
    // without a picture shown in its colour; every picture under the store's name of its URL.
    auto symbolUri = [&](const std::string& text) -> std::string {
        // Goes from the option's text to its symbol id, and through the conversation's vocabulary
        // to the picture's URI. A text that is not among the options gives an empty string.
        for (const Phrase& p : options)
            if (p.text == text)
                return *choosing.vocabulary.Find(*p.symbolId)->symbolUri;
        return std::string();
    };
    // Equal bytes show that the picture was copied and not decoded and encoded again.
    EXPECT_EQ(Platform::Files::ReadAll(Data() + "/images/" +
                                       CardImage::LocalFileName(CardImage::Normalise(symbolUri("apple")))),
              Png());
    auto drawn = PictureOf(symbolUri("red"));
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->Width(), BoardImporter::PictureSide);
    EXPECT_EQ(drawn->Height(), BoardImporter::PictureSide / 2);
    // Pixels read as red, green, blue, alpha from the highest byte down: the SVG's #f00 is FF 00
    // 00 with an opaque FF behind it.
    EXPECT_EQ(drawn->PixelAt(10, 10), 0xFF0000FFu);
    auto swatch = PictureOf(symbolUri("pear"));
    ASSERT_TRUE(swatch);
    // The button's rgb(0, 128, 255) is 00 80 FF in hexadecimal, again followed by an opaque alpha.
    EXPECT_EQ(swatch->PixelAt(0, 0), 0x0080FFFFu);

    // One author comes from the board's own licence and the other from the licence of a single
    // image, so both levels have to reach the file.
    EXPECT_THAT(Content("licenses.json"), HasSubstr(R"("author_name":"Ana")"));
    EXPECT_THAT(Content("licenses.json"), HasSubstr(R"("author_name":"Pic")"));
    ExpectPlayable();
}

// A picture of a few bytes is a picture: kept as it came, and the store shows it.
TEST_F(BoardImporterTest, TinyPicturesAreKeptAsTheyCame)
{
    const std::string tiny = (dir / "tiny.png").string();
    ASSERT_TRUE(Platform::Picture::Filled(4, 2, 0x00FF00FF)->SavePng(tiny));
    const std::string bytes = *Platform::Files::ReadAll(tiny);
    // Two buttons share the one picture because a board with a single word makes no conversation,
    // and the check below needs one to find the picture's URL.
    ASSERT_EQ(Import(WriteFile("tiny.obf", R"({"id": 1, "name": "T", "buttons": [
        {"id": 1, "label": "a", "image_id": 1}, {"id": 2, "label": "b", "image_id": 1}],
        "images": [{"id": 1, "data": "data:image/png;base64,)" +
                                               Base64(bytes) + R"("}]})"))
                  .status,
              0);
    const std::string url = *Conversations()[0]->vocabulary.Find("w-1")->symbolUri;
    EXPECT_EQ(
        Platform::Files::ReadAll(Data() + "/images/" + CardImage::LocalFileName(CardImage::Normalise(url))),
        bytes);
    // Looks from the other side: a store opened on the same data folder has to give a sprite for
    // the URL that the importer wrote into the content.
    auto store = CardImage::MakeSeparate(Data());
    store->LoadImages({url});
    EXPECT_TRUE(store->GetSprite(url));
}

// The card of a conversation shows its name's last word as the level: a board split into groups
// gives each group's number as that word, and every name ends in one.
TEST_F(BoardImporterTest, ConversationNamesEndInTheirLevel)
{
    std::string buttons;
    // Ten words are more than one group takes, so the board splits into groups 1 and 2 with two
    // conversations each. The comma goes before every element but the first, as the reader refuses
    // a trailing one.
    for (int i = 1; i <= 10; ++i)
        buttons += std::string(i == 1 ? "" : ",") + R"({"id": )" + std::to_string(i) +
                   R"(, "label": "word )" + std::to_string(i) + R"("})";
    ASSERT_EQ(Import(WriteFile("big.obf",
                               R"({"id": 1, "name": "Simple Images Board", "buttons": [)" + buttons + "]}"))
                  .status,
              0);
    std::vector<std::pair<std::string, std::string>> names;
    for (const auto& c : Conversations())
        names.emplace_back(*c->name, c->level.value_or(""));
    EXPECT_EQ(names,
              (std::vector<std::pair<std::string, std::string>>{{"Simple Images Board: I want 1", "1"},
                                                                {"Simple Images Board: find it 1", "1"},
                                                                {"Simple Images Board: I want 2", "2"},
                                                                {"Simple Images Board: find it 2", "2"}}));
    ExpectPlayable();
}

// The board offers translations for "es" and the import asks for "es-MX", so a regional locale has
// to find the strings of its language. The prompts are not in the board: they come from the
// importer in the same language.
TEST_F(BoardImporterTest, TranslationsAndPromptsFollowTheLocale)
{
    ASSERT_EQ(Import(WriteFile("fruit.obf", SingleBoard()), "es-MX").status, 0);
    auto conversations = Conversations();
    ASSERT_EQ(conversations.size(), 2u);
    EXPECT_EQ(conversations[0]->name, "Fruta: quiero 1");
    EXPECT_EQ(conversations[0]->dialogue[0].sentence[0].text, "Quiero");
    EXPECT_EQ((*conversations[0]->dialogue[0].sentence[1].choices)[0].text, "manzana");
    EXPECT_EQ(conversations[1]->dialogue[0].sentence[0].text, "¿Dónde está manzana?");
    EXPECT_THAT(Content("convselectors.json"), HasSubstr("Hablemos de"));
}

TEST_F(BoardImporterTest, AddsToExistingContentUnderNewNamesAndUnderAGivenTopic)
{
    const std::string file = WriteFile("fruit.obf", SingleBoard());
    ASSERT_EQ(Import(file).status, 0);
    const std::string convsBefore = Content("convs.json");
    const std::string topicsBefore = Content("topicsandconvs.json");

    // The same file again, this time below the topic that the first import made. Its board name is
    // now taken, which is what forces the suffix.
    Result again = Import(file, std::nullopt, "Fruit");
    ASSERT_EQ(again.status, 0) << again.err;
    // What was there stays byte for byte, up to its last element; the second import's names get a suffix.
    auto elements = [](const std::string& text) { return text.substr(0, text.find_last_of('}') + 1); };
    // The closing bracket has to move when elements are added, so the comparison stops after the
    // last closing brace: of "[{a},{b}]" the part "[{a},{b}" must still open the new file.
    EXPECT_TRUE(Content("convs.json").starts_with(elements(convsBefore)));
    EXPECT_TRUE(Content("topicsandconvs.json").starts_with(elements(topicsBefore)));
    auto topics = Topics();
    // Each import adds three entries, so the second topic is at index 3. In convs.json, where each
    // import adds two, its first conversation is at index 2.
    ASSERT_EQ(topics.size(), 6u);
    EXPECT_EQ(topics[3].name, "Fruit (2)");
    // A topic placed under another names that topic's id as its parent, while one at the top names
    // "QEL".
    EXPECT_EQ(topics[3].parents, std::vector<std::string>{*topics[0].id});
    EXPECT_NE(topics[3].id, topics[0].id);
    EXPECT_EQ(Conversations()[2]->name, "Fruit (2): I want 1");
    ExpectPlayable();
}

// Three boards that link to each other, with a picture for each way of finding one. The tests for
// broken files change entries by position, so the order of the Add calls matters: 0 is the
// manifest, 1 home, 2 food, 3 drinks, and the pictures follow.
BoardPackage LinkedPackage()
{
    BoardPackage p;
    // The manifest maps ids to paths. The home board links to id 3, a number that has to match the
    // key "3", and to id "9", which is not listed here.
    p.Add("manifest.json", R"({"format": "open-board-0.1", "root": "boards/home.obf",
        "paths": {"boards": {"home": "boards/home.obf", "2": "boards/food.obf", "3": "boards/drinks.obf"},
                  "images": {"20": "images/apple.png"}}})");
    p.Add("boards/home.obf", R"({"format": "open-board-0.1", "id": "home", "name": "Home", "buttons": [
        {"id": "a", "label": "food", "image_id": "i1", "load_board": {"path": "boards/food.obf"}},
        {"id": "b", "label": "drinks", "load_board": {"id": 3}},
        {"id": "c", "label": "toys", "load_board": {"id": "9"}}],
        "images": [{"id": "i1", "path": "images/apple.png"}]})");
    // Image 20 has no path and is found through the manifest, 21 is a URL with a space in it, and
    // 22 is a file that will be refused as a picture. The "back" link has to resolve to
    // boards/home.obf after its "." and ".." are worked out, and it closes a cycle.
    p.Add("boards/food.obf", R"({"format": "open-board-0.1", "id": 2, "name": "Food", "buttons": [
        {"id": 1, "label": "apple", "image_id": 20},
        {"id": 2, "label": "bread", "image_id": 21},
        {"id": 3, "label": "cake", "image_id": 22},
        {"id": 4, "label": "back", "load_board": {"path": "./boards/x/../home.obf"}}],
        "images": [{"id": 20}, {"id": 21, "url": "https://pictures.example.org/my pictures/bread.png"},
                   {"id": 22, "path": "images/cake.gif"}]})");
    // The link to food closes no cycle, but it is a second way to a board that home already holds,
    // so it is cut as well.
    p.Add("boards/drinks.obf", R"({"format": "open-board-0.1", "id": 3, "name": "Drinks", "buttons": [
        {"id": 1, "label": "water"}, {"id": 2, "label": "milk"}, {"id": 3, "label": "food", "load_board": {"id": "2"}}]})");
    p.Add("images/apple.png", Png());
    p.Add("images/cake.gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;");
    return p;
}

TEST_F(BoardImporterTest, APackageBecomesATreeOfTopicsWithItsCyclesCut)
{
    const std::string file = (dir / "boards.obz").string();
    LinkedPackage().Write(file);
    Result r = Import(file);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(
        r.out, HasSubstr("buttons[2] (\"toys\"): a link without a board: the manifest names no board \"9\""));
    EXPECT_THAT(r.out,
                HasSubstr("boards/food.obf: buttons[3] (\"back\"): the link to \"boards/home.obf\" is cut"));
    EXPECT_THAT(
        r.out, HasSubstr("boards/drinks.obf: buttons[2] (\"food\"): the link to \"boards/food.obf\" is cut"));
    EXPECT_THAT(r.out, HasSubstr("images[2]: picture left out: not a picture"));

    // Home has no words of its own: a topic holding the two boards it links, each once.
    auto topics = Topics();
    // Looked up by name because the order of the tree is not what this test is about. The entries
    // of the conversations are in the map too.
    std::map<std::string, QEL::Content> byName;
    for (const QEL::Content& e : topics)
        byName[*e.name] = e;
    // The lines below dereference the id of this entry, and operator[] would quietly add an empty
    // one for a missing name, so the test stops here if it is absent.
    ASSERT_EQ(byName.count("Home"), 1u);
    EXPECT_EQ(byName["Home"].parents, std::vector<std::string>{"QEL"});
    EXPECT_EQ(byName["Food"].parents, std::vector<std::string>{*byName["Home"].id});
    EXPECT_EQ(byName["Drinks"].parents, std::vector<std::string>{*byName["Home"].id});
    // The linking button's picture is the topic's; the package's picture (by the manifest) is kept.
    EXPECT_EQ(byName["Food"].image, byName["Food: I want 1"].image);
    EXPECT_TRUE(PictureOf(*byName["Food"].image));

    auto conversations = Conversations();
    // Food and Drinks give two conversations each. Home gives none, since its three buttons are
    // links and not words.
    ASSERT_EQ(conversations.size(), 4u);
    const Conversation& food = *conversations[0];
    const auto& options = *food.dialogue[0].sentence[1].choices;
    ASSERT_EQ(options.size(), 3u);
    // A URL keeps its picture, its space encoded; the GIF that the store refuses left the cake a swatch.
    EXPECT_EQ(food.vocabulary.Find(*options[1].symbolId)->symbolUri,
              "https://pictures.example.org/my%20pictures/bread.png");
    // The refused GIF must still leave the card with a picture file that loads.
    EXPECT_TRUE(PictureOf(*food.vocabulary.Find(*options[2].symbolId)->symbolUri));
    ExpectPlayable();
}

TEST_F(BoardImporterTest, ABrokenFileIsAnErrorWithItsPlaceAndImportsNothing)
{
    // One way to damage the linked package, with the message expected for it. The message has to
    // name the file and the place inside it, down to the element's index.
    struct Case
    {
        std::string name;
        std::function<void(BoardPackage&)> breakIt;
        std::string error;
    };
    // In the first case the 22nd character of the text is the comma before the closing brace,
    // which is where the message has to point.
    const std::vector<Case> cases = {
        {"bad JSON", [](BoardPackage& p) { p.entries[2].second = R"({"buttons": [{"id": 1,}]})"; },
         "boards/food.obf: invalid JSON at line 1, column 22"},
        {"missing manifest board", [](BoardPackage& p) { p.entries.erase(p.entries.begin() + 3); },
         "manifest.json: paths.boards.3: the package holds no board \"boards/drinks.obf\""},
        {"picture path out of the package",
         [](BoardPackage& p) {
             // "images/.." is back at the package's root, so the second ".." goes above it. The
             // "back" link of the linked package also uses "..", but stays inside and is accepted.
             p.entries[2].second = R"({"id": 2, "buttons": [{"id": 1, "label": "a", "image_id": 1}, {"id": 2,
                 "label": "b"}], "images": [{"id": 1, "path": "images/../../secret.png"}]})";
         },
         "boards/food.obf: images[0].path: the path \"images/../../secret.png\" leaves the package"},
        {"link out of the package",
         [](BoardPackage& p) {
             // An absolute path counts as leaving the package, even without any "..".
             p.entries[3].second = R"({"id": 3, "buttons": [{"id": 1, "label": "up",
                 "load_board": {"path": "/etc/board.obf"}}]})";
         },
         "boards/drinks.obf: buttons[0].load_board.path: the path \"/etc/board.obf\" leaves the package"},
        {"no manifest", [](BoardPackage& p) { p.entries.erase(p.entries.begin()); },
         "boards.obz: manifest.json: the package holds no such file"},
    };
    for (const Case& c : cases)
    {
        // Each case damages a new copy, so the changes do not add up, and the file of the case
        // before is overwritten.
        BoardPackage package = LinkedPackage();
        c.breakIt(package);
        const std::string file = (dir / "boards.obz").string();
        package.Write(file);
        Result r = Import(file);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_THAT(r.err, HasSubstr(c.error)) << c.name;
        EXPECT_THAT(r.err, HasSubstr("nothing was imported")) << c.name;
        // The data folder did not exist before the import, and a refused import must not create
        // it, not even empty.
        EXPECT_FALSE(fs::exists(Data())) << c.name;
    }

    // The text opens with the signature of a zip entry, so it looks like a package at first and
    // fails on its structure.
    Result notZip = Import(WriteFile("broken.obz", "PK\x03\x04 not really a zip"));
    EXPECT_EQ(notZip.status, 1);
    EXPECT_THAT(notZip.err, HasSubstr("broken.obz: not a readable zip package"));
    // The mistake stands after a line break, so this also checks that lines are counted.
    Result notJson = Import(WriteFile("broken.obf", "{\"id\": 1,\n \"buttons\": [}"));
    EXPECT_EQ(notJson.status, 1);
    EXPECT_THAT(notJson.err, HasSubstr("broken.obf: invalid JSON at line 2"));
    EXPECT_FALSE(fs::exists(Data()));
}

// Separates the two failing statuses: 1 for a board that was read but yields nothing to import, 2
// for an argument that cannot be used.
TEST_F(BoardImporterTest, ExitStatusesForNothingToImportAndABadCommandLine)
{
    Result oneWord =
        Import(WriteFile("one.obf", R"({"id": 1, "name": "One", "buttons": [{"id": 1, "label": "a"}]})"));
    EXPECT_EQ(oneWord.status, 1);
    EXPECT_THAT(oneWord.out, HasSubstr("the board \"One\" has 1 word: no conversation made of it"));
    EXPECT_FALSE(fs::exists(Data()));

    // The text is that of a board which imports well elsewhere, so the file's extension alone is
    // what is refused.
    EXPECT_EQ(Import(WriteFile("fruit.txt", SingleBoard())).status, 2);
    EXPECT_EQ(Import((dir / "missing.obf").string()).status, 2);
    Result topic = Import(WriteFile("fruit.obf", SingleBoard()), std::nullopt, "No such topic");
    EXPECT_EQ(topic.status, 2);
    EXPECT_THAT(topic.err, HasSubstr("--topic No such topic: the content has no topic of that name"));
}

TEST_F(BoardImporterTest, AdjustsNothingOfAContentFileItCannotRead)
{
    fs::create_directories(Data() + "/content");
    // A file cut off in the middle of an element. The import has to read it before it can add to
    // it, and must neither replace nor repair it.
    std::ofstream(Data() + "/content/convs.json") << "[{\"name\": ";
    Result r = Import(WriteFile("fruit.obf", SingleBoard()));
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("convs.json: invalid JSON"));
    EXPECT_EQ(Content("convs.json"), "[{\"name\": ");
    // The topic tree is a separate file, so its absence shows that the import did not go halfway.
    EXPECT_FALSE(fs::exists(Data() + "/content/topicsandconvs.json"));
}

// A board whose buttons each have a picture of their own (an SVG drawn at import) and a word.
std::string BoardOfWords(int words)
{
    std::string buttons, images;
    for (int i = 0; i < words; ++i)
    {
        const std::string n = std::to_string(i);
        buttons += std::string(i == 0 ? "" : ",") + R"({"id": )" + n + R"(, "label": "word )" + n +
                   R"(", "image_id": )" + n + "}";
        // The number, padded with zeros to six digits, serves as the colour, so each picture has
        // bytes of its own: 7 gives #000007 and 12 gives #000012. Decimal digits are valid
        // hexadecimal ones. Numbers longer than six digits are cut and would repeat colours.
        const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
                                R"(<rect width="10" height="10" fill="#)" +
                                std::string(6 - std::min<size_t>(6, n.size()), '0') + n.substr(0, 6) +
                                R"("/></svg>)";
        images += std::string(i == 0 ? "" : ",") + R"({"id": )" + n +
                  R"(, "content_type": "image/svg+xml", "data": "data:image/svg+xml;base64,)" + Base64(svg) +
                  "\"}";
    }
    return R"({"id": 1, "name": "Many", "buttons": [)" + buttons + R"(], "images": [)" + images + "]}";
}

// Content the game would refuse is never written: an import whose convs.json or topic tree would
// grow past the reader's limit stops before anything is renamed into place, and the data folder (a
// new one, or one with content) is as it was, without a staged file or a new picture.
TEST_F(BoardImporterTest, RefusesWhatTheGameCouldNotReadAndLeavesTheFolderAsItWas)
{
    const std::string board = WriteFile("many.obf", BoardOfWords(20));
    // A first import under the normal limit measures how large convs.json becomes for this board.
    // The folder is then removed, so that the cases below start from nothing.
    Result fits = Import(board);
    ASSERT_EQ(fits.status, 0) << fits.err;
    const size_t convs = Content("convs.json").size();
    fs::remove_all(Data());

    // The conversations past the limit, in a new folder and in one with content; then the topic tree,
    // which a folder's own large tree pushes past it once the conversations are written.
    for (const int c : {0, 1, 2})
    {
        // One byte less than the board's conversations need by themselves. Existing content, in
        // the second case, only adds to that.
        std::size_t limit = convs - 1;
        if (c > 0)
        {
            ASSERT_EQ(Import(WriteFile("fruit.obf", SingleBoard())).status, 0);
        }
        if (c == 2)
        {
            // Room for the old and the new conversations together, with 100 bytes to spare for
            // joining them, so that in this case convs.json fits and the topic tree is what fails.
            limit = Content("convs.json").size() + convs + 100;
            const std::string tree = Content("topicsandconvs.json");
            // Spaces after the opening bracket are valid JSON and bring the tree to exactly limit
            // - 10 bytes: 1 for the bracket, limit - size - 10 spaces and size - 1 for the rest.
            // It is still within the limit, but the new entries no longer fit.
            std::ofstream(Data() + "/content/topicsandconvs.json")
                << "[" << std::string(limit - tree.size() - 10, ' ') << tree.substr(1);
        }
        // Taken after the folder has been prepared, so that the import is the only thing between
        // the two snapshots.
        const auto before = Snapshot();
        Result r = Import(board, std::nullopt, std::nullopt, limit);
        const std::string file = c == 2 ? "topicsandconvs.json" : "convs.json";
        EXPECT_EQ(r.status, 1) << c;
        EXPECT_THAT(r.err, HasSubstr(file + ": the import would make it ")) << c;
        EXPECT_THAT(r.err, HasSubstr("bytes the game reads; nothing was imported")) << c;
        const auto after = Snapshot();
        // Compared inside EXPECT_TRUE so that a failure prints the two file counts and not the
        // bytes of every picture.
        EXPECT_TRUE(after == before) << c << ": " << after.size() << " files against " << before.size();
        fs::remove_all(Data());
    }
}

// What a killed writer left (a temporary beside a picture or a content file, named by a process that
// is gone) is swept at the next import; a live process's temporaries are left to it.
TEST_F(BoardImporterTest, SweepsWhatAKilledImportLeftBehind)
{
    // Obtains the id of a process that has ended. The child leaves by _exit, which skips the exit
    // handlers and stream buffers it inherited from the test. The parent then waits for it, as an
    // ended child that nobody has waited for still occupies its id.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string gone = std::to_string(child);
    // The parent process is alive and is not the one running the import, so its temporary stands
    // for that of another writer at work.
    const std::string live = std::to_string(::getppid());
    fs::create_directories(Data() + "/images");
    fs::create_directories(Data() + "/content");
    // Three forms of leftover: one ending in a number, one ending in "import", and a temporary of
    // a temporary, whose name carries the mark twice.
    const std::vector<std::string> left = {"/images/0123.png.tmp-" + gone + "-7",
                                           "/images/4567.png.tmp-" + gone + "-import",
                                           "/content/convs.json.tmp-" + gone + "-import.tmp-" + gone + "-0"};
    const std::string kept = "/images/89ab.png.tmp-" + live + "-1";
    for (const std::string& file : left)
        std::ofstream(Data() + file) << "half a picture";
    std::ofstream(Data() + kept) << "being written";

    ASSERT_EQ(Import(WriteFile("fruit.obf", SingleBoard())).status, 0);
    for (const std::string& file : left)
        EXPECT_FALSE(fs::exists(Data() + file)) << file;
    EXPECT_TRUE(fs::exists(Data() + kept));
    // Goes through the whole data folder, so that a temporary left by this import would be found
    // wherever it was written.
    for (const auto& [path, bytes] : Snapshot())
    {
        if (path != Data() + kept)
        {
            EXPECT_THAT(path, Not(HasSubstr(".tmp-"))) << "the import leaves none of its own";
        }
    }
}

// The round trip on a package as large as real ones: every conversation checked and played through
// the model, and one played by the game itself.
TEST_F(BoardImporterTest, AManyBoardPackagePlaysThroughTheModelAndTheGame)
{
    const std::string file = (dir / "many.obz").string();
    // Each of the 80 boards has to become one topic with two conversations, which gives the 80 and
    // 160 expected below.
    BoardPackage::ManyBoards(80, DemoPictures()).Write(file);
    Result r = Import(file);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("imported from many.obz: 80 topics, 160 conversations"));
    ExpectPlayable();

    const std::string name = *Conversations().back()->name;
    // The variables let the game run without a screen or a sound device, and timeout ends it after
    // 300 seconds so that a hang becomes a failure. The conversation's name contains spaces and is
    // therefore quoted for the shell. Standard error goes to a file that the checks below read.
    const std::string command =
        "ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 300 " +
        std::string(QEL_BINARY) + " --data " + Data() + " --headless --autoplay 1 --seed 1 --conversation '" +
        name + "' 2>" + (dir / "qel.txt").string();
    // std::system returns a wait status and not the exit code, so it has to be taken apart with
    // the macros before it is compared with 0.
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << Platform::Files::ReadAll((dir / "qel.txt").string()).value_or("");
    // The exit status is not relied on alone: the game's log must also say that the one
    // conversation reached its end.
    EXPECT_THAT(Platform::Files::ReadAll((dir / "qel.txt").string()).value_or(""),
                HasSubstr("1 of 1 conversations ended"));
}

} // namespace

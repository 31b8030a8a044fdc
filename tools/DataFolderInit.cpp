/*
 * Builds a starter data folder from texts held as constants here, plus pictures copied from
 * another folder. The steps run in a fixed order: look for existing content, make the folders,
 * write the four files, copy the pictures. Trouble in the first three ends the run with a message
 * and a status, while a picture that cannot be copied only lowers the reported count. The texts
 * and the list of picture ids depend on each other, so a change to one has to be carried through.
 */
#include "tools/DataFolderInit.h"

#include "media/CardImage.h"
#include "platform/net/Files.h"

#include <filesystem>
#include <ostream>
#include <vector>

namespace QEL
{

namespace
{

namespace fs = std::filesystem;

const std::string PictureBase = "https://pictures.example.org/openmoji/";

// Gives one vocabulary member without a comma or line end, so callers put ",\n" between two of
// them and nothing after the last. The id goes in unescaped and must need no JSON escaping.
std::string Symbol(const std::string& id)
{
    return "      \"" + id + "\": {\"symbolId\": \"" + id + "\", \"symbolUri\": \"" + PictureBase + id +
           ".png\"}";
}

// These strings are set up in their order in the file, so PictureBase has to stay above the texts
// that use it. Each "next" is an index into "dialogue", counted from 0: 1 leads from the opening
// line to the question, 2 to the last sentence, which names no successor.
const std::string Conversations = R"([
  {
    "name": "My first conversation 1",
    "vocabulary": {
)" + Symbol("look") + ",\n" + Symbol("weather") +
                                  ",\n" + Symbol("sunny") + ",\n" + Symbol("rainy") + ",\n" + Symbol("like") +
                                  R"(
    },
    "dialogue": [
      {"sentence": [{"text": "Look outside", "symbolId": "look"}], "next": 1},
      {"sentence": [
         {"text": "It is", "symbolId": "weather"},
         {"choices": [
            {"text": "sunny", "symbolId": "sunny", "correct": true},
            {"text": "rainy", "symbolId": "rainy"}]}],
       "next": 2},
      {"sentence": [{"text": "Good idea!", "symbolId": "like"}]}
    ]
  }
]
)";

// The conversation hangs under the topic by the topic's id, "weather", not by its name, "Weather".
const std::string Topics = R"([
  {"name": "Weather", "type": "topic", "id": "weather", "parents": ["QEL"],
   "image": ")" + PictureBase +
                           R"(weather.png"},
  {"name": "My first conversation 1", "type": "conversation", "parents": ["weather"],
   "image": ")" + PictureBase +
                           R"(sunny.png"}
]
)";

const std::string Pickers = R"([
  {"name": "top", "vocabulary": {
)" + Symbol("talk") + R"(
   },
   "dialogue": [{"sentence": [{"text": "Let's talk about", "symbolId": "talk"}]}]},
  {"name": "topic", "vocabulary": {
)" + Symbol("want") + R"(
   },
   "dialogue": [{"sentence": [{"text": "I want", "symbolId": "want"}]}]}
]
)";

const std::string Settings = R"({
  "tapToPlace": true,
  "tapToSend": true,
  "hintDelay": 5,
  "holdTime": 0,
  "ignoreRepeat": 0,
  "releaseActivates": false,
  "largeTargets": false,
  "scan": false,
  "scanInterval": 2,
  "speakOnAttach": true,
  "voice": "en",
  "rate": 175,
  "pitch": 50,
  "logSessions": true,
  "anonymizeLogs": false,
  "speakSentTwice": true,
  "speakFocus": false,
  "exitHold": 0,
  "backHold": 0,
  "buttonScale": 1,
  "cardScale": 1,
  "captionScale": 1,
  "highContrast": false,
  "history": false,
  "undo": false
}
)";

bool WriteText(const fs::path& file, const std::string& text, std::ostream& err)
{
    std::string error;
    if (Platform::Files::WriteAtomically(
            file.string(),
            [&](std::FILE* f) { return std::fwrite(text.data(), 1, text.size(), f) == text.size(); }, &error))
        return true;
    err << "error: cannot write " << file.string() << ": " << error << "\n";
    return false;
}

} // namespace

int DataFolderInit::Write(const std::string& dir, const std::string& demoDir, std::ostream& out,
                          std::ostream& err)
{
    const fs::path root(dir);
    std::error_code ec;
    // An author's content is never overwritten, not even in part.
    for (const char* file :
         {"content/convs.json", "content/convselectors.json", "content/topicsandconvs.json", "settings.json"})
    {
        // With an error_code, exists returns false instead of throwing when a path cannot be
        // examined; the steps below then report what goes wrong.
        if (fs::exists(root / file, ec))
        {
            err << "error: " << (root / file).string()
                << " exists already; init writes only a new data folder\n";
            return 2;
        }
    }
    fs::create_directories(root / "content", ec);
    if (!ec)
        fs::create_directories(root / "images", ec);
    if (ec)
    {
        err << "error: cannot make " << (root / "content").string() << ": " << ec.message() << "\n";
        return 1;
    }
    // The first failure stops the chain, and WriteText has already reported it. Files written
    // before it stay, and would make a second run end with status 2.
    if (!WriteText(root / "content" / "convs.json", Conversations, err) ||
        !WriteText(root / "content" / "topicsandconvs.json", Topics, err) ||
        !WriteText(root / "content" / "convselectors.json", Pickers, err) ||
        !WriteText(root / "settings.json", Settings, err))
        return 1;

    // The pictures under the names the game keeps them by, so that the folder plays offline.
    int copied = 0;
    // Five ids come from Conversations and two from Pickers; the two pictures in Topics are among
    // them.
    const std::vector<std::string> ids = {"look", "weather", "sunny", "rainy", "like", "talk", "want"};
    for (const std::string& id : ids)
    {
        const std::string name = CardImage::LocalFileName(PictureBase + id + ".png");
        std::error_code copyEc;
        // skip_existing leaves a picture already in place alone and sets no error, so it counts as
        // copied. When nothing can be copied the report says 0 of 7 and the status is still 0.
        fs::copy_file(fs::path(demoDir) / "images" / name, root / "images" / name,
                      fs::copy_options::skip_existing, copyEc);
        copied += copyEc ? 0 : 1;
    }
    out << "wrote " << dir << ": content/convs.json (\"" << ConversationName
        << "\"), content/topicsandconvs.json, content/convselectors.json, settings.json, " << copied << " of "
        << ids.size() << " pictures in images/\n"
        << "next: qel-content check " << dir << ", then qel --data " << dir << "\n";
    return 0;
}

} // namespace QEL

#include "tools/BoardImporter.h"

#include "media/CardImage.h"
#include "media/QELHelper.h"
#include "model/ContentError.h"
#include "model/ContentReader.h"
#include "model/TopicTree.h"
#include "platform/base/FileAccess.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/SvgPicture.h"
#include "platform/net/Files.h"
#include "platform/net/Md5.h"
#include "tools/DataUri.h"
#include "tools/ImportPrompts.h"
#include "tools/ObfReader.h"
#include "tools/ObzPackage.h"
#include "tools/RecordJson.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <unistd.h>

namespace QEL
{

namespace
{

namespace fs = std::filesystem;

// Pictures that the import writes itself are named by URLs on a host that never resolves, so the game
// finds each in the images folder and never asks the network for one.
const std::string PictureHost = "https://obf.invalid/";
// The ownerId of every conversation and selector made here, which tells imported content from the
// rest.
const std::string Owner = "obf-import";

// The prompts' own pictures, drawn here: a speech bubble, a star and a magnifying glass.
const char* const TalkSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
<path d="M12 18h76a8 8 0 0 1 8 8v40a8 8 0 0 1-8 8H46L26 90V74H12a8 8 0 0 1-8-8V26a8 8 0 0 1 8-8z" fill="#2f7fc1"/>
<circle cx="30" cy="46" r="6" fill="#fff"/><circle cx="50" cy="46" r="6" fill="#fff"/>
<circle cx="70" cy="46" r="6" fill="#fff"/></svg>)";
const char* const WantSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
<path d="M50 6l13 28 30 3-23 20 7 30-27-16-27 16 7-30L7 37l30-3z" fill="#f5793a"/></svg>)";
const char* const WhereSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
<circle cx="42" cy="42" r="28" fill="#d8f0e0" stroke="#2a8a4a" stroke-width="10"/>
<path d="M62 62l28 28" stroke="#2a8a4a" stroke-width="14" stroke-linecap="round"/></svg>)";

// One playable word of a board. CollectWords makes it from a button that has a label, is shown,
// and neither links to a board nor carries actions.
struct Word
{
    std::string label;
    std::string picture; // URL
    // Not the board's own id but a slug of it with "w-" in front, unique within the board. It is
    // the vocabulary key and the symbol id of the word's cards.
    std::string buttonId;
};

// One board met by following the links, and what becomes of it.
struct BoardNode
{
    // Parent, children and conversations are indices, not pointers, because the vectors they point
    // into still grow while the nodes are filled.
    ObfBoard board;
    std::optional<size_t> parent;       // the node that links it first
    std::optional<std::string> picture; // the linking button's picture
    std::vector<Word> words;
    std::vector<size_t> children;
    std::string title; // the board's name as shown
    std::string topicName;
    std::string topicId;
    std::string image;
    std::vector<size_t> conversations; // into the new conversations
    // Set by the last pass of BuildContent: the board has conversations, or some board below it
    // has. Only kept nodes become topics, licence entries and report lines.
    bool kept = false;
};

// A picture to write into the images folder once the whole import is known to be good.
struct PendingPicture
{
    // Exactly one of the two is used: Write saves the pixels when there are any and otherwise
    // writes these bytes unchanged.
    std::string bytes;                         // a picture as the store keeps it, or
    std::shared_ptr<Platform::Picture> pixels; // one drawn here, written as PNG
};

// A conversation the import makes: built and written out one at a time, so that a board of many
// words is never held as records and text at once.
struct PlannedConversation
{
    size_t node;        // into the nodes
    size_t from, count; // its words on the node
    bool finding;       // the finding conversation, else the choosing one
    std::string name;
    std::string level;
    std::string image; // its topic-tree entry's picture
};

// A file written whole beside its place under a temporary name, renamed there only once everything
// the import writes is known to be good. The name is one that WriteAtomically's temporaries share
// (".tmp-PID-"), so that what a killed import leaves is swept the same way.
std::string StagingName(const std::string& path)
{
    return path + ".tmp-" + std::to_string(::getpid()) + "-import";
}

// The cast to unsigned char matters here: tolower is undefined for negative values, which bytes
// above 0x7F are where char is signed.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Lowercase letters and digits, with each run of other characters turned into one hyphen and none
// at the start. "Food & Drink!" gives "food-drink": the space adds the hyphen, "&" and the next
// space find it already there, and the hyphen made by "!" is popped. Text without a letter or
// digit gives "board", so an id never has an empty part.
std::string Slug(const std::string& text)
{
    std::string slug;
    for (char c : text)
    {
        if (std::isalnum(static_cast<unsigned char>(c)))
            slug += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    return slug.empty() ? "board" : slug.substr(0, 40);
}

// Counts up from 2 until the name is free, then adds it to `taken`, so the next call with the same
// set sees it. The separator also picks the style: a space gives "Food (2)" for names people read,
// while "-" gives "w-dog-2" for ids.
std::string Unique(const std::string& wanted, std::set<std::string>& taken, const std::string& separator)
{
    std::string name = wanted;
    for (int n = 2; taken.count(name) != 0; ++n)
        name = separator == " " ? wanted + " (" + std::to_string(n) + ")"
                                : wanted + separator + std::to_string(n);
    taken.insert(name);
    return name;
}

// Spaces and other bytes a URL may not hold as they are, percent-encoded: real boards have URLs
// with spaces, which the downloader would refuse.
std::string EncodeUrl(const std::string& url)
{
    static const char* hex = "0123456789ABCDEF";
    std::string encoded;
    for (char ch : url)
    {
        // Unsigned, so that bytes of 0x80 and above do not fall under the `<= 0x20` test as
        // negative numbers; they pass through as they are. "%" passes too, which keeps a URL that
        // is already encoded from being encoded twice.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
            c == '{' || c == '|' || c == '}')
        {
            // The high half of the byte, then the low half: a space is 0x20, so "my dog.png"
            // becomes "my%20dog.png".
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
        else
            encoded += static_cast<char>(c);
    }
    return encoded;
}

// Decides whether FromBytesOf draws the bytes or hands them to the picture check. The declared
// type is believed when it mentions svg; otherwise the text itself is looked at, since a board may
// give no type or a wrong one.
bool LooksLikeSvg(const std::string& contentType, std::string_view bytes)
{
    if (Lower(contentType).find("svg") != std::string::npos)
        return true;
    // Skips white space and the three bytes of a UTF-8 byte order mark, either of which may stand
    // before the first tag.
    size_t start = bytes.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (start == std::string_view::npos)
        return false;
    // Only the start has to match. After an XML declaration the "<svg" tag is looked for in the
    // whole text, because comments or a doctype of any length may come first.
    std::string_view head = bytes.substr(start, 256);
    return head.starts_with("<svg") ||
           (head.starts_with("<?xml") && bytes.find("<svg") != std::string_view::npos);
}

// "rgb(255, 0, 0)", "rgba(...)" or "#ff0000" as 0xRRGGBBFF; a light grey for anything else.
std::uint32_t ColourOf(const std::optional<std::string>& text)
{
    constexpr std::uint32_t fallback = 0xEEEEEEFF;
    if (!text)
        return fallback;
    std::string s = Lower(*text);
    unsigned r = 0, g = 0, b = 0;
    // Exactly "#" and six digits. The shorter "#f00" fails the length test, matches no rgb form
    // either, and ends as the fallback grey.
    if (s.size() == 7 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3)
        return (r << 24) | (g << 16) | (b << 8) | 0xFF;
    double dr = 0, dg = 0, db = 0;
    // Two patterns are needed because `%*[a]` must match at least one "a": the first reads
    // "rgba(", the second "rgb(". The star means the match is not stored or counted, so both
    // return 3. Alpha is never read, and the result is opaque.
    if (std::sscanf(s.c_str(), "rgb%*[a]( %lf , %lf , %lf", &dr, &dg, &db) == 3 ||
        std::sscanf(s.c_str(), "rgb( %lf , %lf , %lf", &dr, &dg, &db) == 3)
    {
        // Clamped before the cast, since converting a negative or too large double to an unsigned
        // integer is undefined. 300 becomes 255, and 127.9 is cut to 127.
        auto byte = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0)); };
        return (byte(dr) << 24) | (byte(dg) << 16) | (byte(db) << 8) | 0xFF;
    }
    return fallback;
}

std::optional<std::string> ReadText(const std::string& path, std::size_t maxBytes)
{
    return Platform::Files::ReadAll(path, maxBytes);
}

// A short fwrite makes the callback return false, which reports the write as failed; the reason
// comes back in `why`.
bool WriteText(const std::string& path, const std::string& text, std::string& why)
{
    return Platform::Files::WriteAtomically(
        path, [&](std::FILE* file) { return std::fwrite(text.data(), 1, text.size(), file) == text.size(); },
        &why);
}

// A content file that the import adds to, as it is now.
struct ExistingFile
{
    std::string path;
    std::optional<std::string> text; // nothing: not there yet
    bool empty = true;               // its array has no element
};

class ImportRun
{
public:
    ImportRun(const BoardImporter::Options& options, std::ostream& out, std::ostream& err)
        : _options(options), _out(out), _err(err)
    {
    }

    int Run()
    {
        if (int status = CheckCommandLine(); status != 0)
            return status;
        Platform::Files::RemoveLeftovers(_options.dataDir + "/images");
        Platform::Files::RemoveLeftovers(_options.dataDir + "/content");
        try
        {
            ReadExisting();
            if (int status = FindParentTopic(); status != 0)
                return status;
            LoadBoards();
            BuildContent(); // a picture's path may still be out of the package
        }
        catch (const ContentError& e)
        {
            _err << "error: " << e.what() << "\nnothing was imported\n";
            return 1;
        }
        if (!_stagingError.empty())
        {
            Fail(_stagingError + "; nothing was imported");
            return 1;
        }
        if (_conversations.empty())
        {
            PrintSkipped();
            _err << "error: " << _label << ": no board has two words to play with; nothing was imported\n";
            return 1;
        }
        if (!Write())
            return 1;
        PrintReport();
        return 0;
    }

    // An import that stops leaves the data folder as it was: its staged files go, and the folders it
    // made while they are empty.
    ~ImportRun()
    {
        std::error_code ec;
        for (const auto& [staged, final] : _staged)
            fs::remove(staged, ec);
        for (auto it = _madeFolders.rbegin(); it != _madeFolders.rend(); ++it)
            fs::remove(*it, ec); // only when empty
    }

private:
    int CheckCommandLine()
    {
        const std::string extension = Lower(fs::path(_options.file).extension().string());
        _label = fs::path(_options.file).filename().string();
        if (extension != ".obf" && extension != ".obz")
        {
            _err << "error: " << _options.file << ": expected an .obf board or an .obz package\n";
            return 2;
        }
        _package = extension == ".obz";
        // A pipe or a device is refused here, before the zip library opens it and waits or reads on.
        std::string why;
        const Platform::FileAccess::Limit limit =
            _package ? Platform::FileAccess::Limit{BoardImporter::MaxPackageBytes, "a board package"}
                     : Platform::FileAccess::Limit{BoardImporter::MaxBoardBytes, "a board"};
        if (!Platform::FileAccess::OpenInput(_options.file, limit, why))
        {
            _err << "error: " << _options.file << ": " << why << "\n";
            return 2;
        }
        if (Platform::Files::Exists(_options.dataDir) && !Platform::Files::IsFolder(_options.dataDir))
        {
            _err << "error: " << _options.dataDir << ": the data folder is a file\n";
            return 2;
        }
        return 0;
    }

    // The data folder's content files: names and ids to stay clear of, and the texts to add to.
    void ReadExisting()
    {
        const std::string content = _options.dataDir + "/content/";
        auto read = [&](const std::string& name) {
            ExistingFile file{content + name, std::nullopt, true};
            if (Platform::Files::Exists(file.path))
            {
                file.text = ReadText(file.path, _options.maxFileBytes);
                if (!file.text)
                    throw ContentError(
                        name, "",
                        "cannot read the data folder's file to add to it (or it is larger than "
                        "the " +
                            std::to_string(_options.maxFileBytes) + " bytes the game reads)");
                // By the text, not the records: an element the reader drops still needs its comma.
                const size_t open = file.text->find('[');
                file.empty = open != std::string::npos &&
                             file.text->find_first_not_of(" \t\r\n", open + 1) == file.text->find(']', open);
            }
            return file;
        };
        _convsFile = read("convs.json");
        _topicsFile = read("topicsandconvs.json");
        _selectorsFile = read("convselectors.json");
        _licensesFile = read("licenses.json");

        // Only what the game's reader understands is needed here; its other complaints are the
        // checker's to report, and stay as they were.
        std::vector<ContentError> ignored;
        if (_convsFile.text)
        {
            auto conversations =
                ContentReader::ParseConversations(*_convsFile.text, "convs.json", false, &ignored);
            for (const auto& c : conversations)
                if (c->name)
                    _conversationNames.insert(*c->name);
        }
        if (_topicsFile.text)
        {
            _entries = ContentReader::ParseTopics(*_topicsFile.text, "topicsandconvs.json", &ignored);
            for (const Content& entry : _entries)
            {
                if (entry.id)
                    _ids.insert(*entry.id);
                if (TopicTree::IsTopic(entry) && entry.name)
                    _topicNames.insert(*entry.name);
            }
        }
    }

    // Sets what the root board's topic hangs under: the topic given by --topic, or "QEL" without
    // one. A topic found without an id is refused too, because entries name their parents by id.
    int FindParentTopic()
    {
        if (!_options.topic)
        {
            _parents = {"QEL"};
            return 0;
        }
        TopicTree tree(_entries);
        auto found = tree.FindTopic(*_options.topic);
        if (!found || !_entries[*found].id)
        {
            _err << "error: --topic " << *_options.topic << ": the content has no topic of that name"
                 << (found ? " with an id" : "") << "\n";
            return 2;
        }
        _parents = {*_entries[*found].id};
        return 0;
    }

    // Every board reached from the root through its links, each once, breadth first, so that a
    // board stands under the board nearest the root that links it.
    void LoadBoards()
    {
        std::deque<std::pair<std::string, std::optional<size_t>>> queue; // board path, linking node
        if (_package)
        {
            _zip = std::make_unique<ObzPackage>(_options.file);
            const std::string manifestText = _zip->Read("manifest.json", BoardImporter::MaxBoardBytes);
            _manifest = ObfReader::ParseManifest(manifestText, _label + ": manifest.json");
            // The root must be a board the package really holds; a missing one stops the import,
            // while a broken link further down only costs that link.
            auto root = ObzPackage::Normalise(_manifest.root);
            if (!root)
                throw ContentError(_label + ": manifest.json", "root", LeavesText(_manifest.root));
            if (!_zip->Has(*root))
                throw ContentError(_label + ": manifest.json", "root",
                                   "the package holds no board \"" + _manifest.root + "\"");
            for (auto& [id, path] : _manifest.boards)
            {
                auto normal = ObzPackage::Normalise(path);
                if (!normal)
                    throw ContentError(_label + ": manifest.json", "paths.boards." + id, LeavesText(path));
                if (!_zip->Has(*normal))
                    throw ContentError(_label + ": manifest.json", "paths.boards." + id,
                                       "the package holds no board \"" + path + "\"");
                // The normalised path replaces the one in the manifest, so LinksOf can use it as
                // it stands and two spellings of one path count as the same board.
                path = *normal;
            }
            // Picture paths must stay inside the package too, but whether the file is there is not
            // checked here: a missing picture is reported later by FromBytesOf and leaves the
            // board playable.
            for (auto& [id, path] : _manifest.images)
            {
                auto normal = ObzPackage::Normalise(path);
                if (!normal)
                    throw ContentError(_label + ": manifest.json", "paths.images." + id, LeavesText(path));
                path = *normal;
            }
            queue.emplace_back(*root, std::nullopt);
        }
        else
            queue.emplace_back(_label, std::nullopt);

        // Holds every path ever queued, not just those waiting. That ends loops: a board linking
        // back to the root, or to itself, finds its target here and the link is cut.
        std::set<std::string> queued{queue.front().first};
        while (!queue.empty())
        {
            // Copies, not references, because the next line removes the element they come from.
            auto [path, parent] = queue.front();
            queue.pop_front();
            BoardNode node;
            node.parent = parent;
            node.board = ReadBoard(path);
            // A node's index is its place in the order met, so a parent always has a smaller index
            // than its children. BuildContent's pass from the end depends on this.
            const size_t index = _nodes.size();
            if (parent)
                _nodes[*parent].children.push_back(index);
            _nodes.push_back(std::move(node));
            // The node must already be in `_nodes`, as LinksOf looks it up by index. The call also
            // fills `_linkButton` and `_lastLinkPicture` for each target it returns, and the loop
            // reads them before another board can overwrite them.
            for (const std::string& target : LinksOf(index))
                if (queued.insert(target).second)
                {
                    queue.emplace_back(target, index);
                    _pendingLinkPicture[target] = _lastLinkPicture[target];
                }
                else
                    _skipped.push_back(
                        Where(_nodes[index].board, _linkButton[target]) + ": the link to \"" + target +
                        "\" is cut: that board is imported once, under the board that links it first");
            // The picture was put aside when the link was queued, since the node did not exist
            // then. The root has none, and neither does a board whose linking button has no usable
            // picture.
            if (auto it = _pendingLinkPicture.find(path); it != _pendingLinkPicture.end())
                _nodes[index].picture = it->second;
        }
    }

    static std::string LeavesText(const std::string& path)
    {
        return "the path \"" + path + "\" leaves the package";
    }

    // For a single board the path is ignored and the file from the command line is read. Both ways
    // have the same size limit and throw ContentError on failure, which ends the whole import.
    ObfBoard ReadBoard(const std::string& path)
    {
        if (!_package)
        {
            auto text = ReadText(_options.file, BoardImporter::MaxBoardBytes);
            if (!text)
                throw ContentError(_label, "",
                                   "cannot be read, or is larger than " +
                                       std::to_string(BoardImporter::MaxBoardBytes) + " bytes");
            return ObfReader::ParseBoard(*text, _label);
        }
        const std::string label = _label + ": " + path;
        return ObfReader::ParseBoard(_zip->Read(path, BoardImporter::MaxBoardBytes), label);
    }

    // The boards a node's buttons lead to (package paths), in the board's reading order; links that
    // lead nowhere the import can follow are reported.
    std::vector<std::string> LinksOf(size_t index)
    {
        const ObfBoard& board = _nodes[index].board;
        std::vector<std::string> targets;
        for (size_t b : board.ReadingOrder())
        {
            const ObfBoard::Button& button = board.buttons[b];
            if (!button.loadBoard)
                continue;
            const ObfBoard::Link& link = *button.loadBoard;
            std::optional<std::string> target;
            std::string why;
            const std::string network = "the board is only on the network (" +
                                        link.url.value_or(link.dataUrl.value_or("no address")) +
                                        "), and the import reads only what the file holds";
            // A link inside a single .obf can never be followed, so only the reason is worked out.
            // In a package the link's path is tried first, then its id in the manifest; a link
            // with neither is taken as one to the network.
            if (!_package)
                why = link.id && *link.id == board.id ? "it leads to this board itself"
                      : link.url || link.dataUrl      ? network
                                                      : "a single board holds no other board to go to";
            else if (link.path)
            {
                target = ObzPackage::Normalise(*link.path);
                // A path that leaves the package ends the import, unlike one that merely names
                // nothing, which falls back to the id and then to a skipped line.
                if (!target)
                    throw ContentError(board.file, button.jsonPath + ".load_board.path",
                                       LeavesText(*link.path));
                if (!_zip->Has(*target))
                {
                    why = "the package holds no board \"" + *link.path + "\"";
                    target.reset();
                    if (link.id && _manifest.boards.count(*link.id) != 0)
                        target = _manifest.boards.at(*link.id); // the manifest knows it by its id
                }
            }
            else if (link.id && _manifest.boards.count(*link.id) != 0)
                target = _manifest.boards.at(*link.id);
            else if (link.id)
                why = "the manifest names no board \"" + *link.id + "\"";
            else
                why = network;
            if (!target)
            {
                _skipped.push_back(Where(board, b) + ": a link without a board: " + why);
                continue;
            }
            // Two buttons of one board may lead to the same place. The second is dropped without a
            // line, since the board is reached all the same, and the first button's picture is the
            // one used.
            if (std::find(targets.begin(), targets.end(), *target) != targets.end())
                continue;
            targets.push_back(*target);
            _linkButton[*target] = b;
            _lastLinkPicture[*target] = ButtonPicture(board, button, false);
        }
        return targets;
    }

    // Starts a skipped line with the file, the JSON path and, if there is one, the label, so that
    // the button can be found in the board.
    std::string Where(const ObfBoard& board, size_t button) const
    {
        const ObfBoard::Button& b = board.buttons[button];
        std::string where = board.file + ": " + b.jsonPath;
        if (b.label)
            where += " (\"" + *b.label + "\")";
        return where;
    }

    // The URL the content names for a button's picture; a swatch of its colour when it has none and
    // `orSwatch` is set.
    std::optional<std::string> ButtonPicture(const ObfBoard& board, const ObfBoard::Button& button,
                                             bool orSwatch)
    {
        if (button.imageId)
        {
            if (const ObfBoard::Image* image = board.FindImage(*button.imageId))
            {
                if (auto url = ImagePicture(board, *image))
                    return url;
            }
            else
                _skipped.push_back(board.file + ": " + button.jsonPath + ".image_id: no image has the id \"" +
                                   *button.imageId + "\"; the button is shown without its picture");
        }
        if (!orSwatch)
            return std::nullopt;
        const std::uint32_t colour = ColourOf(button.backgroundColor);
        char name[16];
        std::snprintf(name, sizeof name, "%08x", static_cast<unsigned>(colour));
        const std::string url = PictureHost + "colour/" + std::string(name).substr(0, 6) + ".png";
        if (!Kept(url))
            Keep(url, {"", Platform::Picture::Filled(BoardImporter::PictureSide, BoardImporter::PictureSide,
                                                     colour)});
        return url;
    }

    // A board's image as a URL the content can name, each image once; nothing, with a line, when no
    // source of it gives a picture the store keeps.
    std::optional<std::string> ImagePicture(const ObfBoard& board, const ObfBoard::Image& image)
    {
        // Image ids are only looked up within their own board, so the file is part of the key.
        // Failures are stored as well, which gives a picture used by ten buttons one skipped line
        // instead of ten.
        const std::string key = board.file + "\n" + image.id;
        if (auto done = _imageUrls.find(key); done != _imageUrls.end())
            return done->second;
        std::string why;
        std::optional<std::string> url = FromBytesOf(board, image, why);
        // The bytes in the file come first, the network second. When the URL serves, the reason
        // the bytes failed is dropped; when it does not, that earlier reason is the one reported.
        if (!url && image.url)
        {
            const std::string encoded = EncodeUrl(*image.url);
            if (CardImage::IsFetchable(encoded))
            {
                url = encoded;
                ++_byUrl;
            }
            else if (why.empty())
                why = "the game fetches only .png and .svg pictures: " + *image.url;
        }
        if (!url)
        {
            if (why.empty())
                why = image.symbol ? "only a symbol set's name (" + *image.symbol + "), no picture"
                                   : "no data, path or url";
            _skipped.push_back(board.file + ": " + image.jsonPath + ": picture left out: " + why);
        }
        else if (!image.license.empty())
            _pictureLicences.emplace_back(*url, image.license);
        _imageUrls[key] = url;
        return url;
    }

    std::optional<std::string> FromBytesOf(const ObfBoard& board, const ObfBoard::Image& image,
                                           std::string& why)
    {
        std::string bytes;
        std::string contentType = image.contentType;
        if (image.data)
        {
            auto decoded = DataUri::Decode(*image.data);
            if (!decoded)
            {
                why = "its data is no data URI that decodes";
                return std::nullopt;
            }
            bytes = std::move(decoded->bytes);
            if (contentType.empty())
                contentType = decoded->mediaType;
        }
        else if (_package && (image.path || _manifest.images.count(image.id) != 0))
        {
            std::string path = image.path ? image.path.value() : _manifest.images.at(image.id);
            auto normal = ObzPackage::Normalise(path);
            if (!normal)
                throw ContentError(board.file, image.jsonPath + ".path", LeavesText(path));
            if (!_zip->Has(*normal))
            {
                why = "the package holds no file \"" + path + "\"";
                return std::nullopt;
            }
            try
            {
                bytes = _zip->Read(*normal, BoardImporter::MaxPictureBytes);
            }
            catch (const ContentError& e)
            {
                why = e.what();
                return std::nullopt;
            }
        }
        else
        {
            if (image.path)
                why = "a path (\"" + *image.path + "\"), but a single board holds no other files";
            return std::nullopt;
        }
        if (bytes.size() > BoardImporter::MaxPictureBytes)
        {
            why = "too large: more than " + std::to_string(BoardImporter::MaxPictureBytes) + " bytes";
            return std::nullopt;
        }

        const std::string url = PictureHost + Platform::Md5::Hex(bytes) + ".png";
        if (Kept(url))
            return url;
        if (LooksLikeSvg(contentType, bytes))
        {
            auto drawn = Platform::SvgPicture::Draw(bytes, BoardImporter::PictureSide);
            if (!drawn)
            {
                why = "an SVG picture that cannot be drawn";
                return std::nullopt;
            }
            Keep(url, {"", drawn});
            return url;
        }
        if (std::string refused = CardImage::CheckPicture(bytes); !refused.empty())
        {
            why = refused;
            return std::nullopt;
        }
        Keep(url, {std::move(bytes), nullptr});
        return url;
    }

    bool Kept(const std::string& url) const
    {
        return _pictures.count(CardImage::LocalFileName(CardImage::Normalise(url))) != 0;
    }

    // Each new picture is written out at once under a staging name, so that no decoded picture waits
    // in memory for the end of the import; the end renames those the content names.
    void Keep(const std::string& url, PendingPicture picture)
    {
        const std::string file = CardImage::LocalFileName(CardImage::Normalise(url));
        if (!_pictures.insert(file).second || !_stagingError.empty())
            return;
        const std::string path = _options.dataDir + "/images/" + file;
        if (Platform::Files::Exists(path))
            return; // the same picture, by its name; kept as it is
        if (!MakeFolder(_options.dataDir) || !MakeFolder(_options.dataDir + "/images"))
        {
            _stagingError = "cannot create " + _options.dataDir + "/images";
            return;
        }
        const std::string staged = StagingName(path);
        std::string why;
        const bool ok =
            picture.pixels ? picture.pixels->SavePng(staged, &why) : WriteText(staged, picture.bytes, why);
        if (!ok)
        {
            _stagingError = path + ": " + why;
            std::error_code ec;
            fs::remove(staged, ec);
            return;
        }
        _stagedPictures[file] = staged;
        _staged.emplace_back(staged, path);
    }

    // Creates a folder that is missing, remembering it so that a stopped import takes it away again.
    bool MakeFolder(const std::string& path)
    {
        if (Platform::Files::IsFolder(path))
            return true;
        if (!Platform::Files::CreateFolder(path))
            return false;
        _madeFolders.push_back(path);
        return true;
    }

    // Draws one of the built-in pictures and queues it. The URL depends only on `name`, which is
    // why Selectors can spell out the "talk" one by itself.
    std::string PromptPicture(const std::string& name, const char* svg)
    {
        const std::string url = PictureHost + "prompt/" + name + ".png";
        if (auto drawn = Platform::SvgPicture::Draw(svg, BoardImporter::PictureSide))
            Keep(url, {"", drawn});
        return url;
    }

    // The words of a board: its labelled buttons in reading order, less links and actions.
    void CollectWords(BoardNode& node)
    {
        const ObfBoard& board = node.board;
        std::set<std::string> ids;
        for (size_t b : board.ReadingOrder())
        {
            const ObfBoard::Button& button = board.buttons[b];
            if (button.loadBoard)
                continue; // a way to another board, not a word: it became that board's topic
            if (button.hidden)
            {
                _skipped.push_back(Where(board, b) + ": hidden on its board");
                continue;
            }
            if (!button.actions.empty())
            {
                std::string actions;
                for (const std::string& a : button.actions)
                    actions += (actions.empty() ? "" : ", ") + a;
                _skipped.push_back(Where(board, b) + ": an action button (" + actions + "), not a word");
                continue;
            }
            std::string label = button.label ? board.Translate(*button.label, _locale) : "";
            label.erase(0, label.find_first_not_of(" \t\r\n"));
            // For a label of blanks only, the line above erases everything; find_last_not_of then
            // gives npos, npos + 1 wraps to 0, and erasing from 0 on an empty string is harmless.
            label.erase(label.find_last_not_of(" \t\r\n") + 1);
            if (label.empty())
            {
                _skipped.push_back(Where(board, b) + ": no label");
                continue;
            }
            // The "w-" keeps a button whose id is "want" or "where" from taking the vocabulary key
            // of the prompt picture in the same conversation.
            node.words.push_back(
                {label, *ButtonPicture(board, button, true), Unique("w-" + Slug(button.id), ids, "-")});
        }
    }

    void BuildContent()
    {
        _locale = _options.locale.value_or(_nodes.front().board.locale.empty() ? "en"
                                                                               : _nodes.front().board.locale);
        const ImportPrompts::Texts& texts = ImportPrompts::For(_locale);
        _wantPicture = PromptPicture("want", WantSvg);
        _wherePicture = PromptPicture("where", WhereSvg);
        for (BoardNode& node : _nodes)
        {
            CollectWords(node);
            const std::string& name = node.board.name.empty() ? node.board.id : node.board.name;
            node.title = name.empty() ? fs::path(node.board.file).stem().string()
                                      : node.board.Translate(name, _locale);
        }

        // The topics first, so that their names and ids are taken before any conversation's.
        for (BoardNode& node : _nodes)
        {
            node.topicName = Unique(node.title, _topicNames, " ");
            node.topicId = Unique("obf-" + Slug(fs::path(_label).stem().string()) + "-" +
                                      Slug(node.board.id.empty() ? node.title : node.board.id),
                                  _ids, "-");
        }
        for (BoardNode& node : _nodes)
        {
            if (node.words.size() < 2)
            {
                if (!node.words.empty() || node.children.empty())
                    _skipped.push_back(node.board.file + ": the board \"" + node.title + "\" has " +
                                       std::to_string(node.words.size()) +
                                       (node.words.size() == 1 ? " word" : " words") +
                                       ": no conversation made of it");
                continue;
            }
            // Groups of near-equal size, none larger than a choice shows.
            const size_t groups =
                (node.words.size() + BoardImporter::MaxOptions - 1) / BoardImporter::MaxOptions;
            for (size_t g = 0, from = 0; g < groups; ++g)
            {
                const size_t size = node.words.size() / groups + (g < node.words.size() % groups ? 1 : 0);
                const std::string level = std::to_string(g + 1);
                const size_t index = static_cast<size_t>(&node - _nodes.data());
                node.conversations.push_back(_conversations.size());
                _conversations.push_back({index, from, size, false, Name(texts.chooseName, node.title, level),
                                          level, node.words[from].picture});
                node.conversations.push_back(_conversations.size());
                _conversations.push_back(
                    {index, from, size, true, Name(texts.findName, node.title, level), level, _wherePicture});
                from += size;
            }
        }

        // A topic with nothing under it would open an empty picker: children come after their
        // parents, so one pass from the end settles it.
        for (size_t i = _nodes.size(); i-- > 0;)
        {
            BoardNode& node = _nodes[i];
            node.kept = !node.conversations.empty() || std::any_of(node.children.begin(), node.children.end(),
                                                                   [&](size_t c) { return _nodes[c].kept; });
            std::string firstChildImage;
            for (size_t c : node.children)
                if (_nodes[c].kept && firstChildImage.empty())
                    firstChildImage = _nodes[c].image;
            node.image = node.picture               ? *node.picture
                         : !node.words.empty()      ? node.words.front().picture
                         : !firstChildImage.empty() ? firstChildImage
                                                    : _wantPicture;
            if (!node.kept && node.words.size() < 2 && !node.children.empty())
                _skipped.push_back(node.board.file + ": the board \"" + node.title +
                                   "\" leads only to boards without words: no topic made of it");
        }
    }

    // A conversation's card shows the last word of its name apart, as its level, and leaves it out of
    // what is spoken: the name ends in the level's number ("Food: I want 1"), and a name that is taken
    // gets its suffix before it ("Food (2): I want 1").
    std::string Name(std::string_view pattern, const std::string& title, const std::string& level)
    {
        std::string name = ImportPrompts::Fill(pattern, title) + " " + level;
        for (int n = 2; _conversationNames.count(name) != 0; ++n)
            name = ImportPrompts::Fill(pattern, title + " (" + std::to_string(n) + ")") + " " + level;
        _conversationNames.insert(name);
        return name;
    }

    Conversation Build(const PlannedConversation& planned) const
    {
        Conversation c;
        c.name = planned.name;
        c.level = planned.level;
        c.ownerId = Owner;
        const std::vector<Word>& all = _nodes[planned.node].words;
        const std::vector<Word> words(all.begin() + static_cast<std::ptrdiff_t>(planned.from),
                                      all.begin() +
                                          static_cast<std::ptrdiff_t>(planned.from + planned.count));
        const ImportPrompts::Texts& texts = ImportPrompts::For(_locale);
        return planned.finding ? Finding(words, std::move(c), texts) : Choosing(words, std::move(c), texts);
    }

    static Phrase Card(const std::string& text, const std::string& symbolId)
    {
        Phrase p;
        p.text = text;
        p.symbolId = symbolId;
        return p;
    }

    // "I want" and a choice of the words; the other side answers with the chosen one.
    Conversation Choosing(const std::vector<Word>& words, Conversation c,
                          const ImportPrompts::Texts& texts) const
    {
        c.imageUri = words.front().picture;
        c.AddToVocabulary("want", _wantPicture);
        Sentence ask;
        ask.sentence.push_back(Card(std::string(texts.want), "want"));
        std::vector<Phrase> options;
        auto next = std::make_shared<JsonValue>(JsonValue::Object());
        for (size_t i = 0; i < words.size(); ++i)
        {
            c.AddToVocabulary(words[i].buttonId, words[i].picture);
            options.push_back(Card(words[i].label, words[i].buttonId));
            next->AddMember(words[i].buttonId, JsonValue::Int64(static_cast<int64_t>(i + 1)));
        }
        ask.AddChoices(std::move(options));
        ask.next = NextValue::Object(next);
        c.dialogue.push_back(std::move(ask));
        for (const Word& word : words)
        {
            Sentence answer;
            answer.sentence.push_back(Card(ImportPrompts::Fill(texts.hereIs, word.label), word.buttonId));
            c.dialogue.push_back(std::move(answer));
        }
        return c;
    }

    // "Where is ...?" for each word in turn, the word among up to three others.
    Conversation Finding(const std::vector<Word>& words, Conversation c,
                         const ImportPrompts::Texts& texts) const
    {
        c.imageUri = _wherePicture;
        c.AddToVocabulary("where", _wherePicture);
        for (const Word& word : words)
            c.AddToVocabulary(word.buttonId, word.picture);
        const size_t others = std::min(BoardImporter::Distractors, words.size() - 1);
        for (size_t asked = 0; asked < words.size(); ++asked)
        {
            std::vector<size_t> shown{asked};
            for (size_t k = 1; k <= others; ++k)
                shown.push_back((asked + k) % words.size());
            std::sort(shown.begin(), shown.end()); // the board's order, not the answer always first
            Sentence question;
            question.sentence.push_back(
                Card(ImportPrompts::Fill(texts.whereIs, words[asked].label), "where"));
            Phrase find;
            find.multipleChoice.emplace();
            for (size_t s : shown)
            {
                Phrase option = Card(words[s].label, words[s].buttonId);
                if (s == asked)
                    option.correct = true;
                find.multipleChoice->push_back(std::move(option));
            }
            question.sentence.push_back(std::move(find));
            if (asked + 1 < words.size())
                question.next = NextValue::Integer(static_cast<int64_t>(asked + 1));
            c.dialogue.push_back(std::move(question));
        }
        return c;
    }

    std::vector<std::string> NewEntries() const
    {
        std::vector<std::string> items;
        for (const BoardNode& node : _nodes)
        {
            if (!node.kept)
                continue;
            Content topic;
            topic.name = node.topicName;
            topic.image = node.image;
            topic.type = "topic";
            topic.nid = node.topicId;
            topic.id = node.topicId;
            topic.parents = node.parent ? std::vector<std::string>{_nodes[*node.parent].topicId} : _parents;
            items.push_back(RecordJson::Write(topic));
            for (size_t c : node.conversations)
            {
                Content entry;
                entry.name = _conversations[c].name;
                entry.image = _conversations[c].image;
                entry.type = "conversation";
                entry.parents = {node.topicId};
                items.push_back(RecordJson::Write(entry));
            }
        }
        return items;
    }

    // The opening lines for the two picker dialogues, "top" and "topic". Write uses them only
    // where the data folder has no convselectors.json, so an existing one is never changed.
    std::string Selectors() const
    {
        const ImportPrompts::Texts& texts = ImportPrompts::For(_locale);
        Conversation top;
        top.name = "top";
        top.ownerId = Owner;
        top.AddToVocabulary("talk", PictureHost + "prompt/talk.png");
        Conversation topic;
        topic.name = "topic";
        topic.ownerId = Owner;
        topic.AddToVocabulary("want", _wantPicture);
        Sentence first;
        first.sentence.push_back(Card(std::string(texts.talkAbout), "talk"));
        top.dialogue.push_back(first);
        first.sentence = {Card(std::string(texts.want), "want")};
        topic.dialogue.push_back(first);
        return *RecordJson::AppendToArray(std::nullopt, true,
                                          {RecordJson::Write(top), RecordJson::Write(topic)});
    }

    // One record for the whole import: the source file, its kept boards and the pictures that
    // carry a licence. It is put together as text because the licences are held as JSON already;
    // they go in unescaped and unquoted, while every other string is escaped.
    std::string Licences() const
    {
        std::string boards;
        for (const BoardNode& node : _nodes)
        {
            if (!node.kept)
                continue;
            boards += std::string(boards.empty() ? "" : ",") + "\n      {\"board\": \"" +
                      QELHelper::JsonEscape(node.title) + "\", \"id\": \"" +
                      QELHelper::JsonEscape(node.board.id) + "\", \"file\": \"" +
                      QELHelper::JsonEscape(node.board.file) + "\", \"topic\": \"" +
                      QELHelper::JsonEscape(node.topicName) +
                      "\", \"license\": " + (node.board.license.empty() ? "null" : node.board.license) + "}";
        }
        std::string pictures;
        for (const auto& [url, licence] : _pictureLicences)
            pictures += std::string(pictures.empty() ? "" : ",") + "\n      {\"url\": \"" +
                        QELHelper::JsonEscape(url) + "\", \"license\": " + licence + "}";
        return "{\n    \"source\": \"" + QELHelper::JsonEscape(_label) + "\",\n    \"boards\": [" + boards +
               "\n    ],\n    \"pictures\": [" + pictures + (pictures.empty() ? "]" : "\n    ]") + "\n  }";
    }

    bool Fail(const std::string& why)
    {
        _err << "error: " << why << "\n";
        return false;
    }

    // Every file is staged first, each checked against what the game reads, and only then renamed into
    // place: pictures first, then the conversations, then the tree that names them, so that at each
    // step the folder holds content the game can play, and an import that cannot be whole leaves it as
    // it was.
    bool Write()
    {
        const std::string images = _options.dataDir + "/images";
        if (!MakeFolder(_options.dataDir) || !MakeFolder(images) ||
            !MakeFolder(_options.dataDir + "/content"))
            return Fail("cannot create " + images + " and " + _options.dataDir + "/content");
        if (!_selectorsFile.text)
            PromptPicture("talk", TalkSvg);
        if (!_stagingError.empty())
            return Fail(_stagingError + "; nothing was imported");

        if (!StageConversations())
            return false;
        _convsFile.text.reset(); // written out; no longer needed
        if (!_selectorsFile.text && !Stage(_selectorsFile, Selectors()))
            return false;
        auto topics = RecordJson::AppendToArray(_topicsFile.text, _topicsFile.empty, NewEntries());
        if (!topics)
            return Fail(_topicsFile.path + ": does not end in the \"]\" of its list; nothing was imported");
        if (!Stage(_topicsFile, *topics))
            return false;
        topics.reset();
        auto licences = RecordJson::AppendToArray(_licensesFile.text, _licensesFile.empty, {Licences()});
        if (!licences)
            return Fail(_licensesFile.path + ": does not end in the \"]\" of its list; nothing was imported");
        if (!Stage(_licensesFile, *licences))
            return false;

        // Only the pictures the new content names: those of boards that gave nothing, and of links that
        // were cut, stay out.
        std::set<std::string> named;
        auto name = [&](const std::string& url) {
            named.insert(CardImage::LocalFileName(CardImage::Normalise(url)));
        };
        for (const PlannedConversation& c : _conversations)
        {
            name(c.finding ? _wherePicture : _wantPicture);
            const std::vector<Word>& words = _nodes[c.node].words;
            for (size_t i = c.from; i < c.from + c.count; ++i)
                name(words[i].picture);
        }
        for (const BoardNode& node : _nodes)
            if (node.kept)
                name(node.image);
        if (!_selectorsFile.text)
            name(PictureHost + "prompt/talk.png");

        std::error_code ec;
        for (const auto& [file, staged] : _stagedPictures)
        {
            const std::string path = images + "/" + file;
            if (named.count(file) != 0 && !Platform::Files::Exists(path))
            {
                fs::rename(staged, path, ec);
                if (ec)
                    return Fail(path + ": " + ec.message());
                ++_picturesWritten;
            }
            else
                fs::remove(staged, ec);
        }
        for (const ExistingFile* file : {&_convsFile, &_selectorsFile, &_topicsFile, &_licensesFile})
        {
            if (!_stagedFiles.count(file->path))
                continue;
            fs::rename(_stagedFiles[file->path], file->path, ec);
            if (ec)
                return Fail(file->path + ": " + ec.message());
        }
        _staged.clear();
        _madeFolders.clear();
        return true;
    }

    std::string TooLarge(const std::string& path, std::uintmax_t bytes) const
    {
        return path + ": the import would make it " + std::to_string(bytes) + " bytes or more, past the " +
               std::to_string(_options.maxFileBytes) +
               " bytes the game reads; nothing was imported (import fewer boards into this data folder, or "
               "into another one)";
    }

    // The content file with the new conversations after its own, each made and written out in turn.
    bool StageConversations()
    {
        const std::string staged = StagingName(_convsFile.path);
        _staged.emplace_back(staged, _convsFile.path);
        std::uintmax_t bytes = 0;
        bool tooLarge = false;
        bool notAList = false;
        std::string why;
        const bool ok = Platform::Files::WriteAtomically(
            staged,
            [&](std::FILE* file) {
                const bool whole = RecordJson::AppendToArray(
                    _convsFile.text, _convsFile.empty, _conversations.size(),
                    [&](size_t i) { return RecordJson::Write(Build(_conversations[i])); },
                    [&](std::string_view piece) {
                        bytes += piece.size();
                        if (bytes > _options.maxFileBytes)
                        {
                            tooLarge = true;
                            return false;
                        }
                        return std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
                    });
                notAList = !whole && !tooLarge && !std::ferror(file);
                return whole;
            },
            &why);
        if (tooLarge)
            return Fail(TooLarge(_convsFile.path, bytes));
        if (notAList)
            return Fail(_convsFile.path + ": does not end in the \"]\" of its list; nothing was imported");
        if (!ok)
            return Fail(_convsFile.path + ": " + why + "; nothing was imported");
        _stagedFiles[_convsFile.path] = staged;
        return true;
    }

    bool Stage(const ExistingFile& file, const std::string& text)
    {
        if (text.size() > _options.maxFileBytes)
            return Fail(TooLarge(file.path, text.size()));
        const std::string staged = StagingName(file.path);
        _staged.emplace_back(staged, file.path);
        std::string why;
        if (!WriteText(staged, text, why))
            return Fail(file.path + ": " + why + "; nothing was imported");
        _stagedFiles[file.path] = staged;
        return true;
    }

    void PrintSkipped() const
    {
        for (const std::string& line : _skipped)
            _out << "skipped: " << line << "\n";
    }

    void PrintReport() const
    {
        size_t topics = 0;
        for (const BoardNode& node : _nodes)
            topics += node.kept ? 1 : 0;
        PrintSkipped();
        for (const BoardNode& node : _nodes)
        {
            if (!node.kept)
                continue;
            _out << "topic: " << node.topicName << " (" << node.board.file << ", " << node.words.size()
                 << " words)";
            if (node.parent)
                _out << " under " << _nodes[*node.parent].topicName;
            _out << "\n";
            for (size_t c : node.conversations)
                _out << "  conversation: " << _conversations[c].name << "\n";
        }
        _out << "imported from " << _label << ": " << topics << (topics == 1 ? " topic, " : " topics, ")
             << _conversations.size() << " conversations, " << _picturesWritten << " new pictures in "
             << _options.dataDir << "/images";
        if (_byUrl > 0)
            _out << ", " << _byUrl << " pictures by URL (qel-content prefetch fetches them)";
        _out << "; " << _skipped.size() << " skipped; licences in " << _licensesFile.path << "\n";
    }

    // A reference, as are the two streams: the caller's objects must outlive the run, which they
    // do inside Import.
    const BoardImporter::Options& _options;
    std::ostream& _out;
    std::ostream& _err;
    std::string _label; // the file's name, for messages
    bool _package = false;
    // Opened by LoadBoards for a package only; it stays null for a single board, so its uses are
    // guarded by `_package`.
    std::unique_ptr<ObzPackage> _zip;
    ObfReader::Manifest _manifest;
    std::string _locale;

    // As read at the start of the run. Write adds to these texts and replaces each file as a
    // whole.
    ExistingFile _convsFile, _topicsFile, _selectorsFile, _licensesFile;
    std::vector<Content> _entries; // the topic tree as it is
    // Names and ids already in use. Unique adds each new one, so they guard against clashes within
    // the import as well as with the old content.
    std::set<std::string> _conversationNames, _topicNames, _ids;
    std::vector<std::string> _parents; // of the root board's topic

    std::vector<BoardNode> _nodes;             // in the order met: every child after its parent
    std::map<std::string, size_t> _linkButton; // board path -> button of the last link to it
    std::map<std::string, std::optional<std::string>> _lastLinkPicture; // board path -> that button's picture
    std::map<std::string, std::optional<std::string>> _pendingLinkPicture; // board path -> the first link's
    std::map<std::string, std::optional<std::string>> _imageUrls;          // board file + image id -> URL
    std::set<std::string> _pictures;                                       // file names in images/ met
    std::map<std::string, std::string> _stagedPictures;                    // file name -> its staged file
    std::vector<std::pair<std::string, std::string>> _staged;              // staged file, its place
    std::vector<std::string> _madeFolders;                                 // in the order made
    std::map<std::string, std::string> _stagedFiles;                       // content file -> its staged file
    std::string _stagingError;                                             // a picture could not be written
    std::vector<std::pair<std::string, std::string>> _pictureLicences;     // URL, licence JSON
    std::vector<PlannedConversation> _conversations;
    std::vector<std::string> _skipped;
    std::string _wantPicture, _wherePicture;
    size_t _picturesWritten = 0;
    // Counts images, not uses: the cache in ImagePicture lets each image of a board through once.
    size_t _byUrl = 0;
};

} // namespace

// The whole import in one call; the result is meant as the command's exit status, with errors on
// `err` and the report on `out`.
int BoardImporter::Import(const Options& options, std::ostream& out, std::ostream& err)
{
    return ImportRun(options, out, err).Run();
}

} // namespace QEL

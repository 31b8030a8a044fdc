/*
 * Checks a data folder's conversations, pickers, topics, settings, fonts and pictures, and gathers
 * what it finds in one CheckReport. FolderCheck first reads the files into records, then checks
 * them against each other, walking the topics from the top level as a player would reach them.
 * Last it frees the records and reads the files again as text, to give problems their line and
 * column. A file that fails to read or parse is reported and left out, and the checks that need it
 * are skipped. Settings can also be checked alone, from text in memory.
 */
#include "check/ContentChecker.h"

#include "check/ConversationChecker.h"
#include "check/FontReport.h"

#include "media/CardImage.h"
#include "model/ContentReader.h"
#include "model/JsonLocate.h"
#include "model/PlaySettings.h"
#include "model/TopicTree.h"
#include "platform/base/Unicode.h"
#include "platform/base/Utf8.h"
#include "platform/graphics/Resources.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <map>
#include <optional>
#include <regex>
#include <set>

namespace QEL
{
namespace
{

using Severity = ContentProblem::Severity;

// These names also stand as the file of a reported problem; Locate turns them back into paths,
// settings.json under the profile folder and the others under the content folder.
const std::string ConvsFile = "convs.json";
const std::string SelectorsFile = "convselectors.json";
const std::string TopicsFile = "topicsandconvs.json";
const std::string SettingsFile = "settings.json";

// An absent text shows as an empty pair of quotes.
std::string Quoted(const std::optional<std::string>& s)
{
    return "\"" + s.value_or("") + "\"";
}

// The word that a conversation's card shows apart as its level, as the card splits its name: the last
// piece after a single space of the trimmed name (the whole name when it has no space).
std::string_view LevelWord(std::string_view name)
{
    name = Platform::Unicode::Trim(name);
    const size_t space = name.rfind(' ');
    // "Shop 2 " is trimmed to "Shop 2" and gives "2"; "Shop" gives "Shop".
    return space == std::string_view::npos ? name : name.substr(space + 1);
}

// Digits of any script ("2", "١٢"): the levels that content gives.
bool IsNumber(std::string_view word)
{
    // Without this an empty word would pass the loop below and count as a number.
    if (word.empty())
        return false;
    while (!word.empty())
    {
        const Platform::Utf8::Decoded d = Platform::Utf8::DecodeAt(word);
        // One character that is no digit, or one ill-formed sequence, decides: "12" is a number,
        // "2b" is not.
        if (!d.valid || !u_isdigit(static_cast<UChar32>(d.character)))
            return false;
        word.remove_prefix(d.length);
    }
    return true;
}

// The path of a whole top-level element, in the form that TopIndex reads back: 3 gives "[3]".
std::string ElementPath(size_t fileIndex)
{
    return "[" + std::to_string(fileIndex) + "]";
}

// The index of the top-level element that a reader path starts with ("[3].dialogue" gives 3).
std::optional<size_t> TopIndex(const std::string& path)
{
    // The shortest path with an index, "[0]", has three characters. An empty path, which concerns
    // the whole file, has no index.
    if (path.size() < 3 || path[0] != '[')
        return std::nullopt;
    size_t close = path.find(']');
    if (close == std::string::npos)
        return std::nullopt;
    try
    {
        // std::stoul throws when there are no digits or the number is too large; either way the
        // path counts as having no index.
        return static_cast<size_t>(std::stoul(path.substr(1, close - 1)));
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

// The game plays on with the default of every bad setting: a warning, not an error; and so it does
// with settings each valid alone that together leave touch and mouse no way to play.
void AddSettingsProblems(CheckReport& report, const PlaySettings& settings,
                         const std::vector<ContentError>& problems)
{
    for (const ContentError& e : problems)
        report.Add(Severity::Warning, e.File(), e.Path(), std::nullopt, e.Detail());
    // The two pairs are tested apart: with releaseActivates on and both tap settings off, two
    // warnings are added, each at its own tap setting.
    if (settings.releaseActivates && !settings.tapToPlace)
        report.Add(Severity::Warning, SettingsFile, "tapToPlace", std::nullopt,
                   "with releaseActivates on and tapToPlace off, no card can be placed by touch or "
                   "mouse (a drag counts only where it is let go, and a tap does not place): only keys "
                   "or a switch can play");
    if (settings.releaseActivates && !settings.tapToSend)
        report.Add(Severity::Warning, SettingsFile, "tapToSend", std::nullopt,
                   "with releaseActivates on and tapToSend off, no sentence can be sent by touch or "
                   "mouse (a swipe counts only where it is let go, and a tap on the speaker does not "
                   "send): only keys or a switch can send");
}

// One run over one folder. An object serves for a single Run, which moves the report out and lets
// the records go. The Read methods fill the records and note which elements had reader errors; the
// Check methods compare the records and add problems.
class FolderCheck
{
public:
    // An empty profileDir means that settings.json lies in the data folder itself.
    FolderCheck(const std::string& dataDir, bool withNotes, size_t located, const std::string& profileDir)
        : _dataDir(dataDir), _profileDir(profileDir.empty() ? dataDir : profileDir), _withNotes(withNotes),
          _located(located)
    {
    }

    CheckReport Run()
    {
        namespace fs = std::filesystem;
        // With an error code is_directory returns false instead of throwing, so a folder that
        // cannot be examined is reported as unreadable too.
        std::error_code ec;
        _contentDir = (fs::path(_dataDir) / "content").string();
        if (!fs::is_directory(_dataDir, ec))
        {
            _report.AddUnreadable(_dataDir,
                                  "cannot read the data folder: it does not exist or is not a folder");
            return std::move(_report);
        }
        if (!fs::is_directory(_contentDir, ec))
        {
            _report.AddUnreadable("content", "cannot read the content folder " + _contentDir +
                                                 ": it does not exist or is not a folder");
            return std::move(_report);
        }

        // Before the records are read: the font report reads the files a second time, and with the
        // records held beside its text the check took five times the content's size.
        FontReport fonts =
            FontReport::Of(_dataDir, Platform::Resources::FontPathIn(Platform::Resources::DefaultRoot()));
        // All files are read before the first cross-check: the conversations' check needs the
        // topic names, and the topics' check needs both the conversations and the pickers.
        ReadConversations();
        ReadSelectors();
        ReadTopics();
        CheckSettings();

        // Must come before CheckTopics, since it fills _conversationNames. The other way round,
        // each named conversation entry on offer would be reported as having no conversation in
        // convs.json.
        if (_conversations)
            CheckConversations();
        if (_selectors)
            CheckSelectors();
        if (_topics)
            CheckTopics();
        CheckFonts(fonts);
        if (_withNotes)
            CheckPicturesOnDevice();
        // The places are found in the files read again as text: the records are let go first, as the
        // two together were the check's peak.
        _conversations.reset();
        _selectors.reset();
        _topics.reset();
        ReturnFreedMemory();
        Locate();
        return std::move(_report);
    }

private:
    // The records were cut from the heaps of the threads that read them, which keep what is freed:
    // handed back, their pages make room for the text read next.
    static void ReturnFreedMemory()
    {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }

    // A character no font has shows as an empty box on the card.
    void CheckFonts(const FontReport& fonts)
    {
        for (const FontReport::Missing& m : fonts.missing)
        {
            // Built by hand because the Add that takes separate fields has no way to set
            // aboutTheDevice.
            ContentProblem p{ContentProblem::Severity::Warning, m.file, m.path, std::nullopt,
                             "no font has " + FontReport::CodePoint(m.codePoint) +
                                 ": it shows as an empty box"};
            p.aboutTheDevice = true;
            _report.Add(std::move(p));
        }
    }

    // Each problem's line and column, for authors who edit in a text editor: a second reading of the
    // files, made only when there is something to report. A syntax error has its place in its message.
    void Locate()
    {
        // Both are kept per file, so that a file with many problems is read only once. An empty
        // optional remembers a failed read, which is then not tried again.
        std::map<std::string, std::optional<std::string>> texts;
        std::map<std::string, JsonLocate> locators;
        const std::regex syntaxPlace("at line ([0-9]+), column ([0-9]+)");
        size_t located = 0;
        // _located limits how many problems are looked up, and notes do not use it up. With a
        // limit of 2 and the order warning, note, error, error, the first three are looked up and
        // the last keeps no place. A limit of 0 looks up none.
        for (size_t i = 0; i < _report.Problems().size() && located < _located; ++i)
        {
            const ContentProblem& p = _report.Problems()[i];
            if (p.severity != Severity::Note)
                ++located;
            if (p.path.empty())
            {
                std::smatch m;
                if (std::regex_search(p.message, m, syntaxPlace))
                    _report.SetPlace(i, std::stoul(m[1].str()), std::stoul(m[2].str()));
                continue;
            }
            if (!texts.contains(p.file))
            {
                const std::string file =
                    p.file == SettingsFile ? _profileDir + "/" + SettingsFile : _contentDir + "/" + p.file;
                try
                {
                    texts[p.file] = ContentReader::ReadFile(file);
                }
                catch (const ContentError&)
                {
                    texts[p.file] = std::nullopt;
                }
                // A std::map does not move its values when it grows, and texts is declared before
                // locators, so each text stays where it is for as long as its locator exists.
                if (texts[p.file])
                    locators.emplace(p.file, JsonLocate(*texts[p.file]));
            }
            // A file that could not be read has no locator, and a path may not be found in the
            // text; the problem then stays without a line.
            if (auto locator = locators.find(p.file); locator != locators.end())
                if (std::optional<JsonLocate::Place> place = locator->second.Find(p.path))
                    _report.SetPlace(i, place->line, place->column);
        }
    }

    // Pictures not yet in images/ are fetched by the game; offline their cards show their captions. Told
    // once for the folder, as information.
    void CheckPicturesOnDevice()
    {
        namespace fs = std::filesystem;
        // Views of the URLs, into the records where a URL is written in its normal form: a set of
        // copies of every URL of a large file had taken as much as the file itself.
        std::deque<std::string> normalised; // the normal forms of URLs written otherwise
        // Views into the records or into `normalised`. That is a deque because its emplace_back
        // leaves the existing strings where they are; a growing vector would move them and leave
        // views dangling. The records must outlive this list too, so the method runs before Run
        // resets them.
        std::vector<std::string_view> missing;
        for (const auto* list : {&_conversations, &_selectors})
        {
            if (!*list)
                continue;
            for (const auto& c : **list)
                for (const auto& [key, symbol] : c->vocabulary)
                {
                    if (!symbol.symbolUri || !CardImage::IsFetchable(*symbol.symbolUri))
                        continue;
                    std::string url = CardImage::Normalise(*symbol.symbolUri);
                    std::error_code ec;
                    // The file name is made from the normal form, so two spellings of one URL look
                    // for the same file. If the file system reports an error, the picture counts
                    // as missing.
                    if (fs::exists(fs::path(_dataDir) / "images" / CardImage::LocalFileName(url), ec))
                        continue;
                    const std::string_view written = *symbol.symbolUri;
                    missing.push_back(
                        url == written ? written : std::string_view(normalised.emplace_back(std::move(url))));
                }
        }
        // A picture used by several cards is listed and counted once; std::unique drops only
        // neighbours that are equal, hence the sort.
        std::sort(missing.begin(), missing.end());
        missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
        if (missing.empty())
            return;
        std::string list;
        int shown = 0;
        for (const std::string_view url : missing)
        {
            // At most three URLs are written out: with five missing, the fourth pass adds ", ..."
            // and stops, while the message still gives the count as 5.
            if (shown++ == 3)
            {
                list += ", ...";
                break;
            }
            list += list.empty() ? "" : ", ";
            list += url;
        }
        _report.Add(Severity::Note, "images", "", std::nullopt,
                    std::to_string(missing.size()) +
                        " pictures are not yet in images/ (the game downloads them; until then their "
                        "cards show their captions): " +
                        list);
    }

    // An empty result has already been reported as unreadable, which makes the exit status 2. A
    // file that can be read but not parsed is added by the callers as an ordinary error instead,
    // which makes it 1.
    std::optional<std::string> ReadText(const std::string& file)
    {
        try
        {
            return ContentReader::ReadFile(_contentDir + "/" + file);
        }
        catch (const ContentError& e)
        {
            _report.AddUnreadable(file, e.Detail());
            return std::nullopt;
        }
    }

    // Labels each problem with the name of the top-level element it lies in: a problem at
    // "[3].dialogue" gets names[3], if there is one. The element is also remembered as damaged,
    // named or not, for HadReaderErrors.
    void AddReaderProblems(const std::vector<ContentError>& problems,
                           const std::map<size_t, std::optional<std::string>>& names)
    {
        for (const ContentError& e : problems)
        {
            std::optional<std::string> name;
            if (auto index = TopIndex(e.Path()); index && names.contains(*index))
                name = names.at(*index);
            _report.Add(Severity::Error, e.File(), e.Path(), name, e.Detail());
            if (auto index = TopIndex(e.Path()))
                _withReaderErrors[e.File()].insert(*index);
        }
    }

    // The game plays on with the default of every bad setting: a warning, not an error.
    void CheckSettings()
    {
        std::vector<ContentError> problems;
        const PlaySettings settings = PlaySettings::Read(_profileDir, &problems);
        AddSettingsProblems(_report, settings, problems);
    }

    void ReadConversations()
    {
        std::optional<std::string> text = ReadText(ConvsFile);
        if (!text)
            return;
        std::vector<ContentError> problems;
        try
        {
            // The text is given away here and must not be used afterwards.
            _conversations = ContentReader::ParseConversationsOfFile(
                std::move(*text), _contentDir + "/" + ConvsFile, true, &problems);
        }
        catch (const ContentError& e)
        {
            _report.Add(Severity::Error, e.File(), e.Path(), std::nullopt, e.Detail());
            return;
        }
        // Keyed by the index in the file, which is what problem paths carry. The position in the
        // vector would be wrong after any element that the reader left out.
        std::map<size_t, std::optional<std::string>> names;
        for (const auto& c : *_conversations)
        {
            if (auto index = TopIndex(c->sourcePath))
                names[*index] = c->name;
        }
        AddReaderProblems(problems, names);
    }

    void ReadSelectors()
    {
        std::optional<std::string> text = ReadText(SelectorsFile);
        if (!text)
            return;
        std::vector<ContentError> problems;
        try
        {
            _selectors = ContentReader::ParseConversations(*text, SelectorsFile, false, &problems);
        }
        catch (const ContentError& e)
        {
            _report.Add(Severity::Error, e.File(), e.Path(), std::nullopt, e.Detail());
            return;
        }
        // The pickers' problems are reported without a name.
        AddReaderProblems(problems, {});
    }

    void ReadTopics()
    {
        std::optional<std::string> text = ReadText(TopicsFile);
        if (!text)
            return;
        std::vector<ContentError> problems;
        try
        {
            _topics = ContentReader::ParseTopics(*text, TopicsFile, &problems);
        }
        catch (const ContentError& e)
        {
            _report.Add(Severity::Error, e.File(), e.Path(), std::nullopt, e.Detail());
            return;
        }
        // The reader keeps only the elements that are objects; the others are told as problems at
        // "[i]", so the file index of each kept entry follows from them.
        std::set<size_t> skipped;
        // Only an error at the element itself counts, so "[2]" but not "[2].name". Other errors
        // can also lie at "[2]", so the message is compared as well: its wording here must stay
        // the same as the reader's, or the indexes below shift.
        for (const ContentError& e : problems)
        {
            if (auto index = TopIndex(e.Path()); index && e.Path() == ElementPath(*index))
            {
                if (e.Detail().rfind("expected an object", 0) == 0)
                    skipped.insert(*index);
            }
        }
        // Hands the file's indexes to the kept entries in order, passing over those left out. With
        // element 1 of four skipped, the three entries get 0, 2 and 3, so a problem of entry 1 is
        // reported at "[2]".
        for (size_t file = 0; _topicFileIndex.size() < _topics->size(); ++file)
        {
            if (!skipped.contains(file))
                _topicFileIndex.push_back(file);
        }
        // Needs the finished _topicFileIndex, so that the names are keyed by the same indexes as
        // the problems' paths.
        std::map<size_t, std::optional<std::string>> names;
        for (size_t i = 0; i < _topics->size(); ++i)
            names[_topicFileIndex[i]] = (*_topics)[i].name;
        AddReaderProblems(problems, names);
    }

    // Did the reader find fault with the top-level element that this path lies in? A path without
    // an index gives false. Not const, since looking up a file not yet in the map adds an empty
    // set for it.
    bool HadReaderErrors(const std::string& file, const std::string& sourcePath)
    {
        auto index = TopIndex(sourcePath);
        return index && _withReaderErrors[file].contains(*index);
    }

    void CheckConversations()
    {
        // All names are gathered before the first conversation is checked, so that each check also
        // knows the conversations further down the file.
        for (const auto& c : *_conversations)
        {
            if (c->name)
                _conversationNames.insert(*c->name);
        }
        if (_topics)
        {
            for (const Content& entry : *_topics)
            {
                if (TopicTree::IsTopic(entry) && entry.name)
                    _topicNames.insert(*entry.name);
            }
        }
        std::map<std::string, size_t> last; // name to the index in _conversations of the one the game keeps
        for (size_t i = 0; i < _conversations->size(); ++i)
        {
            const auto& c = (*_conversations)[i];
            if (c->name)
            {
                // Each earlier namesake is told of the next one: with the same name at [0], [4]
                // and [7], the warning at [0] points to [4] and the one at [4] to [7].
                auto it = last.find(*c->name);
                if (it != last.end())
                    _report.Add(Severity::Warning, ConvsFile, (*_conversations)[it->second]->sourcePath,
                                c->name,
                                "another conversation of this name comes later, at " + c->sourcePath +
                                    ", and is played instead of this one");
                last[*c->name] = i;
            }
            ConversationChecker::Options options;
            options.name = c->name;
            options.conversationNames = &_conversationNames;
            // Null says that the topics are unknown because their file failed; an empty set would
            // say that there are none.
            options.topicNames = _topics ? &_topicNames : nullptr;
            // A vocabulary that is empty in a damaged element may be the result of an error
            // already reported, so its symbols are not checked. One that is empty in an element
            // without reader errors is still checked.
            options.checkSymbols = !(c->vocabulary.empty() && HadReaderErrors(ConvsFile, c->sourcePath));
            ConversationChecker::Check(c, options, _report);
        }
    }

    void CheckSelectors()
    {
        if (_selectors->size() < 2)
        {
            _report.Add(Severity::Error, SelectorsFile, "", std::nullopt,
                        "the file has " + std::to_string(_selectors->size()) +
                            " picker conversations; the game needs two: the top-level picker first, then "
                            "the topic picker");
        }
        // Position decides the role: 0 is the top-level picker and 1 the topic picker; further
        // ones are not looked at. Picture URLs are checked here, once for each picker, because
        // CheckPicker turns that check off for the many pickers built from them.
        for (size_t i = 0; i < std::min<size_t>(2, _selectors->size()); ++i)
        {
            const auto& picker = (*_selectors)[i];
            if (picker->dialogue.empty())
                _report.Add(Severity::Error, SelectorsFile, picker->sourcePath + ".dialogue", std::nullopt,
                            "the picker has no first sentence, to which the game adds the offered choices");
            else
                ConversationChecker::CheckPictureUrls(*picker, std::nullopt, _report);
        }
    }

    // Checks the picker conversation that results when these entries are offered in selector
    // `which`. When that selector is absent or has no first sentence it does nothing, as the cause
    // is reported elsewhere.
    void CheckPicker(size_t which, const TopicTree& tree, const std::string& topic,
                     const std::vector<size_t>& entries)
    {
        if (!_selectors || _selectors->size() <= which || (*_selectors)[which]->dialogue.empty())
            return;
        // Entries whose image gives no symbol id are left out; CheckOfferedEntry reports each of
        // them, and one bad image does not stop the check of the rest.
        std::vector<size_t> offered;
        for (size_t e : entries)
        {
            if (TopicTree::SymbolIdOf(tree.Entries()[e].image))
                offered.push_back(e);
        }
        if (offered.empty())
            return;
        const auto& selector = *(*_selectors)[which];
        ConversationChecker::Options options;
        options.checkPictureUrls = false;
        options.checkSymbols =
            !(selector.vocabulary.empty() && HadReaderErrors(SelectorsFile, selector.sourcePath));
        ConversationChecker::Check(tree.BuildPicker(selector, topic, offered), options, _report);
    }

    // `entry` is an index into _topics; the path shown to the author needs the index in the file,
    // which can be higher.
    void AddTopicProblem(Severity severity, size_t entry, const std::string& message)
    {
        _report.Add(severity, TopicsFile, ElementPath(_topicFileIndex[entry]), (*_topics)[entry].name,
                    message);
    }

    // Follows the pickers breadth first from the top-level topics, checking each entry once when
    // it is reached; whatever is still unmarked at the end can never be offered. The problems of
    // the topics' names come first, as they do not depend on being reached.
    void CheckTopics()
    {
        const std::vector<Content>& entries = *_topics;
        TopicTree tree(entries);

        std::map<std::string, size_t> lastTopic;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            if (!TopicTree::IsTopic(entries[i]))
                continue;
            if (!entries[i].name)
            {
                AddTopicProblem(
                    Severity::Error, i,
                    "the topic has no name: the game indexes topics by name and stops at start-up");
                continue;
            }
            // The warning goes to the earlier topic and names the later one, whose index then
            // replaces it in the map.
            auto it = lastTopic.find(*entries[i].name);
            if (it != lastTopic.end())
                AddTopicProblem(Severity::Warning, it->second,
                                "another topic of this name comes later, at " +
                                    ElementPath(_topicFileIndex[i]) +
                                    "; choosing either opens the entries under that later topic's id");
            lastTopic[*entries[i].name] = i;
        }

        std::vector<size_t> top = tree.TopLevelTopics();
        if (top.empty())
            _report.Add(
                Severity::Error, TopicsFile, "", std::nullopt,
                "no top-level topic: no entry of type \"topic\" has parents exactly [\"QEL\"], so the "
                "first picker would offer nothing");
        else if (top.size() > TopicTree::MaxShown)
            _report.Add(
                Severity::Note, TopicsFile, "", std::nullopt,
                std::to_string(top.size()) +
                    " top-level topics: the first picker shows four of them, chosen at random each time");
        // The top-level picker belongs to no topic, hence the empty name.
        CheckPicker(0, tree, "", top);

        // Two marks end the walk even when topics list each other as parents. `offered` goes by
        // entry and is set on queueing, so an entry under several topics is checked once; `opened`
        // goes by name, so that namesakes, which open the same entries, are expanded once.
        std::vector<bool> offered(entries.size(), false);
        std::set<std::string> opened;
        std::deque<size_t> queue;
        for (size_t i : top)
        {
            offered[i] = true;
            queue.push_back(i);
        }
        while (!queue.empty())
        {
            size_t i = queue.front();
            queue.pop_front();
            CheckOfferedEntry(i);
            const Content& entry = entries[i];
            // A conversation or a topic without a name has nothing to expand, and a name already
            // opened has had its entries queued.
            if (!TopicTree::IsTopic(entry) || !entry.name || !opened.insert(*entry.name).second)
                continue;
            // The entry that the name leads to may be a later namesake of entry i. The lookup is
            // used without a test because the name was taken from a topic of this same tree.
            const size_t indexedAt = *tree.FindTopic(*entry.name);
            const Content& indexed = entries[indexedAt];
            if (std::optional<std::string> why = TopicTree::WhyItOpensItself(indexed))
            {
                // Reported at the topic that the name leads to, since its id and parents cause it.
                // Its entries are not followed from here.
                AddTopicProblem(Severity::Error, indexedAt, *why);
                continue;
            }
            std::vector<size_t> children = tree.EntriesOf(*entry.name);
            if (children.empty())
                AddTopicProblem(Severity::Error, i,
                                indexed.id
                                    ? "opening this topic shows an empty picker: no entry lists its id " +
                                          Quoted(indexed.id) + " in its parents"
                                    : "opening this topic shows an empty picker: it has no id for entries "
                                      "to list in their parents");
            else if (children.size() > TopicTree::MaxShown)
                AddTopicProblem(
                    Severity::Note, i,
                    std::to_string(children.size()) +
                        " entries under this topic: its picker shows four of them, chosen at random "
                        "each time");
            // All the entries are handed over, not just four, because which ones a player gets to
            // see is left to chance.
            CheckPicker(1, tree, *entry.name, children);
            for (size_t child : children)
            {
                if (!offered[child])
                {
                    offered[child] = true;
                    queue.push_back(child);
                }
            }
        }

        for (size_t i = 0; i < entries.size(); ++i)
        {
            if (offered[i])
                continue;
            const Content& entry = entries[i];
            // Chooses between two reasons. A conversation whose parents are exactly ["QEL"] sits
            // at the top level, where only topics are offered; anything else lacks a parent that
            // the walk reached.
            bool topLevelConversation =
                !TopicTree::IsTopic(entry) && entry.parents.size() == 1 && entry.parents[0] == "QEL";
            AddTopicProblem(
                Severity::Warning, i,
                topLevelConversation
                    ? "never offered: the first picker offers topics only, never a conversation"
                    : "never offered: none of its parents is the id of a topic that the pickers reach");
        }
    }

    // The checks of one entry that a picker can show. Entries never offered do not come here; they
    // get only the warning that they are not reached.
    void CheckOfferedEntry(size_t i)
    {
        const Content& entry = (*_topics)[i];
        if (!TopicTree::IsTopic(entry) && entry.name && !IsNumber(LevelWord(*entry.name)))
        {
            // For the name "Market day" the word is "day": the message says that the card shows
            // "Level day" and suggests "Market day 1".
            const std::string word(LevelWord(*entry.name));
            AddTopicProblem(Severity::Warning, i,
                            "the card shows the last word of a conversation's name as its level (\"Level " +
                                word +
                                "\") and leaves it out of the caption and of what is spoken: end the name "
                                "with the level's number (\"" +
                                std::string(Platform::Unicode::Trim(*entry.name)) + " 1\")");
        }
        // At most one picture problem is given for an entry, because each test makes sense only
        // when the one before it has passed. An image "food/apple.jpg" has its two pieces and so
        // gets as far as the test of the URL.
        if (!entry.image)
            AddTopicProblem(Severity::Error, i,
                            "the entry has no image: its card's symbol id is made of the image's last two "
                            "\"/\"-pieces");
        else if (!TopicTree::SymbolIdOf(entry.image))
            AddTopicProblem(
                Severity::Error, i,
                "the image " + Quoted(entry.image) +
                    " has fewer than two \"/\"-pieces: its card's symbol id is made of the last two");
        else if (!ConversationChecker::IsFetchedUrl(entry.image))
            AddTopicProblem(
                Severity::Warning, i,
                "the picture URL has neither \".png\" nor \".svg\", so the game never downloads it and its "
                "card shows only its text (a JPEG picture is kept when its URL names \".png\")");
        // The rest concerns conversations; a topic without a name is reported by CheckTopics.
        if (TopicTree::IsTopic(entry))
            return;
        // With convs.json not read the lookup is skipped; otherwise each entry would be reported
        // as missing on account of that one file.
        if (!entry.name)
            AddTopicProblem(Severity::Error, i,
                            "the conversation entry has no name to look up in convs.json");
        else if (_conversations && !_conversationNames.contains(*entry.name))
            AddTopicProblem(
                Severity::Error, i,
                "no conversation named " + Quoted(entry.name) +
                    " in convs.json: choosing it shows this problem on the screen and goes back to the "
                    "top-level picker");
    }

    std::string _dataDir;
    std::string _profileDir; // holds settings.json
    // Governs only the note about pictures still to be downloaded; the notes on topics with more
    // entries than a picker shows are added either way.
    bool _withNotes = true;
    size_t _located = 0;
    std::string _contentDir;
    CheckReport _report;
    // In these three an empty optional means that the file could not be read or parsed, and an
    // empty vector that it was read and held nothing usable.
    std::optional<std::vector<std::shared_ptr<Conversation>>> _conversations;
    std::optional<std::vector<std::shared_ptr<Conversation>>> _selectors;
    std::optional<std::vector<Content>> _topics;
    std::vector<size_t> _topicFileIndex; // file index of each entry of _topics
    std::set<std::string> _conversationNames;
    std::set<std::string> _topicNames;
    std::map<std::string, std::set<size_t>> _withReaderErrors; // file to the elements with reader errors
};

} // namespace

// Works on the text alone and opens no file, so the settings can be checked before they are saved.
// It gives the same warnings as a folder check, but looks up the place of every problem, without a
// limit.
CheckReport ContentChecker::CheckSettings(std::string_view text)
{
    CheckReport report;
    std::vector<ContentError> problems;
    const PlaySettings settings = PlaySettings::Parse(text, &problems);
    AddSettingsProblems(report, settings, problems);
    JsonLocate locator(text);
    const std::regex syntaxPlace("at line ([0-9]+), column ([0-9]+)");
    for (size_t i = 0; i < report.Problems().size(); ++i)
    {
        const ContentProblem& p = report.Problems()[i];
        std::smatch m;
        // As in Locate, a problem without a path can only take its place from its message.
        if (p.path.empty())
        {
            if (std::regex_search(p.message, m, syntaxPlace))
                report.SetPlace(i, std::stoul(m[1].str()), std::stoul(m[2].str()));
        }
        else if (std::optional<JsonLocate::Place> place = locator.Find(p.path))
            report.SetPlace(i, place->line, place->column);
    }
    return report;
}

// Each call works on a new FolderCheck, so nothing is carried over from one check to the next.
CheckReport ContentChecker::Check(const std::string& dataDir, bool withNotes, size_t located,
                                  const std::string& profileDir)
{
    return FolderCheck(dataDir, withNotes, located, profileDir).Run();
}

} // namespace QEL

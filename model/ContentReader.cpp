#include "model/ContentReader.h"

#include "model/JsonSyntaxCheck.h"

#include <simdjson.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace QEL
{
namespace
{

using simdjson::dom::element;
using simdjson::dom::element_type;

// One step of the JSON path to the value being read; rendered only when a problem is reported.
struct PathNode
{
    const PathNode* parent = nullptr;
    std::string_view member; // set for a member step
    size_t index = 0;        // used for an element step
    bool isIndex = false;

    PathNode Member(std::string_view name) const { return PathNode{this, name, 0, false}; }
    PathNode Element(size_t i) const { return PathNode{this, {}, i, true}; }
};

bool IsPlainName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name)
    {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || static_cast<unsigned char>(c) >= 0x80;
        if (!ok)
            return false;
    }
    return true;
}

std::string Render(const PathNode* node)
{
    std::vector<const PathNode*> steps;
    for (; node != nullptr; node = node->parent)
    {
        if (node->isIndex || !node->member.empty() || node->parent != nullptr)
            steps.push_back(node);
    }
    std::string text;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
    {
        const PathNode* step = *it;
        if (step->isIndex)
            text += "[" + std::to_string(step->index) + "]";
        else if (IsPlainName(step->member))
            text += (text.empty() ? "" : ".") + std::string(step->member);
        else
        {
            std::string quoted = "[\"";
            for (char c : step->member)
            {
                if (c == '"' || c == '\\')
                    quoted += '\\';
                quoted += c;
            }
            text += quoted + "\"]";
        }
    }
    return text;
}

std::string_view KindOf(const element& e)
{
    switch (e.type())
    {
    case element_type::ARRAY:
        return "an array";
    case element_type::OBJECT:
        return "an object";
    case element_type::INT64:
    case element_type::UINT64:
        return "an integer";
    case element_type::DOUBLE:
        return "a number with a fraction or exponent";
    case element_type::STRING:
        return "a string";
    case element_type::BOOL:
        return "a boolean";
    case element_type::NULL_VALUE:
        return "null";
    }
    return "a value";
}

// By value: the results simdjson hands out are temporaries, and a range-for over a reference into
// one would outlive it.
simdjson::dom::array ArrayOf(const element& e)
{
    simdjson::dom::array a = e.get_array().value_unsafe();
    return a;
}

simdjson::dom::object ObjectOf(const element& e)
{
    simdjson::dom::object o = e.get_object().value_unsafe();
    return o;
}

// Member names are short: a plain loop beats a call to memcmp.
inline bool SameBytes(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The members of one JSON object matched to a record's fields: an exact name wins over a name that
// differs only in case; among equals the last one in the file counts.
template <size_t N> struct Members
{
    // Left uninitialised on purpose: only the slots marked present are read, and zeroing them for
    // every object of a file was a measurable share of reading it.
    union Slot {
        element value;
        Slot() {}
    };
    struct Key
    {
        const char* data;
        size_t size;
        operator std::string_view() const { return {data, size}; }
    };
    std::array<Slot, N> slot;
    std::array<Key, N> key;
    std::array<bool, N> present{};

    Members(simdjson::dom::object object, const std::array<std::string_view, N>& fields)
    {
        std::array<bool, N> exact{};
        for (simdjson::dom::key_value_pair member : object)
        {
            for (size_t f = 0; f < N; ++f)
            {
                if (SameBytes(member.key, fields[f]))
                {
                    Take(f, member);
                    exact[f] = true;
                    break;
                }
                if (!exact[f] && EqualsIgnoringCase(member.key, fields[f]))
                {
                    Take(f, member);
                    break;
                }
            }
        }
    }

    void Take(size_t f, const simdjson::dom::key_value_pair& member)
    {
        new (&slot[f].value) element(member.value);
        key[f] = Key{member.key.data(), member.key.size()};
        present[f] = true;
    }

    const element& Value(size_t f) const { return slot[f].value; }

    // Present and not null.
    bool Has(size_t f) const { return present[f] && Value(f).type() != element_type::NULL_VALUE; }
};

// The parser and its padded copy of the text, kept per thread between reads: allocating them anew
// for every file made the kernel's page faults the largest cost of reading. Buffers grown for an
// unusually large file are let go afterwards rather than held for the rest of the run.
struct ParseBuffers
{
    simdjson::dom::parser parser;
    std::unique_ptr<char[]> text;
    size_t capacity = 0;

    static constexpr size_t KeepUpTo = 64u << 20;

    static ParseBuffers& ForThisThread()
    {
        static thread_local ParseBuffers buffers;
        return buffers;
    }

    void Load(std::string_view json)
    {
        // `text` is made on the first load whatever its size: an empty file read first still gets
        // a buffer for its padding.
        if (!text || json.size() > capacity || (capacity > KeepUpTo && json.size() <= KeepUpTo))
        {
            capacity = json.size();
            text.reset(new char[capacity + simdjson::SIMDJSON_PADDING]);
            if (parser.capacity() > KeepUpTo)
                parser = simdjson::dom::parser();
        }
        std::memcpy(text.get(), json.data(), json.size());
        std::memset(text.get() + json.size(), 0, simdjson::SIMDJSON_PADDING);
    }
};

class Reader
{
public:
    Reader(const std::string& file, std::vector<ContentError>* problems) : _file(file), _problems(problems) {}

    void Fail(const PathNode& at, std::string detail)
    {
        ContentError error(_file, Render(&at), std::move(detail));
        if (_problems == nullptr)
            throw error;
        _problems->push_back(std::move(error));
    }

    element Parse(std::string_view json, ParseBuffers& buffers)
    {
        if (json.size() >= 3 && json.substr(0, 3) == "\xEF\xBB\xBF")
            json.remove_prefix(3);
        buffers.Load(json);
        element root;
        if (auto error = buffers.parser.parse(buffers.text.get(), json.size(), false).get(root); error)
        {
            std::string detail;
            if (json.find_first_not_of(" \t\r\n") == std::string_view::npos)
                detail = "invalid JSON: the file is empty";
            else if (auto problem = JsonSyntaxCheck::FindProblem(json))
                detail = "invalid JSON at " + problem->Describe();
            else
                detail = std::string("invalid JSON: ") + simdjson::error_message(error);
            // A file that cannot be parsed cannot be read on, even when collecting.
            throw ContentError(_file, "", detail);
        }
        return root;
    }

    // The string member f of an object into its field, when the object has that member.
    template <size_t N>
    void OptionalString(const Members<N>& m, size_t f, std::optional<std::string>& field, const PathNode& at)
    {
        if (m.present[f])
            String(field, m.Value(f), at.Member(m.key[f]));
    }

    // Into the field itself, saving a temporary for each of the many strings of a file.
    void String(std::optional<std::string>& field, const element& e, const PathNode& at)
    {
        if (e.type() == element_type::STRING)
            field.emplace(e.get_string().value_unsafe());
        else if (e.type() != element_type::NULL_VALUE)
            Fail(at, "expected a string or null, got " + std::string(KindOf(e)));
    }

    std::optional<bool> Bool(const element& e, const PathNode& at)
    {
        if (e.type() == element_type::BOOL)
            return e.get_bool().value_unsafe();
        if (e.type() != element_type::NULL_VALUE)
            Fail(at, "expected true, false or null, got " + std::string(KindOf(e)));
        return std::nullopt;
    }

    std::optional<std::vector<std::string>> StringList(const element& e, const PathNode& at)
    {
        if (e.type() == element_type::NULL_VALUE)
            return std::nullopt;
        if (e.type() != element_type::ARRAY)
        {
            Fail(at, "expected an array of strings or null, got " + std::string(KindOf(e)));
            return std::nullopt;
        }
        std::vector<std::string> list;
        size_t i = 0;
        for (element item : ArrayOf(e))
        {
            PathNode here = at.Element(i++);
            if (item.type() == element_type::STRING)
                list.emplace_back(item.get_string().value_unsafe());
            else
                Fail(here, "expected a string, got " + std::string(KindOf(item)));
        }
        return list;
    }

    // Checks that an object element stands where one is required; reports it otherwise.
    bool IsObject(const element& e, const PathNode& at, std::string_view what)
    {
        if (e.type() == element_type::OBJECT) [[likely]]
            return true;
        NotAnObject(e, at, what);
        return false;
    }

    void NotAnObject(const element& e, const PathNode& at, std::string_view what)
    {
        Fail(at, "expected " + std::string(what) + ", got " + std::string(KindOf(e)));
    }

    void Missing(const PathNode& at, std::string_view member, std::string_view what)
    {
        Fail(at, "missing required member \"" + std::string(member) + "\" (" + std::string(what) + ")");
    }

    std::optional<std::vector<Phrase>> PhraseList(const element& e, const PathNode& at, int depth)
    {
        if (e.type() == element_type::NULL_VALUE)
            return std::nullopt;
        if (e.type() != element_type::ARRAY)
        {
            Fail(at, "expected an array of phrases or null, got " + std::string(KindOf(e)));
            return std::nullopt;
        }
        if (depth > ContentReader::MaxOptionDepth)
        {
            Fail(at, "options nested more than " + std::to_string(ContentReader::MaxOptionDepth) +
                         " levels deep");
            return std::nullopt;
        }
        simdjson::dom::array items = ArrayOf(e);
        std::vector<Phrase> list;
        list.reserve(items.size());
        size_t i = 0;
        for (element item : items)
        {
            PathNode here = at.Element(i++);
            // A stray element, when collecting, stays as an empty phrase so that positions hold.
            Phrase& phrase = list.emplace_back();
            if (IsObject(item, here, "a phrase object"))
                ReadPhrase(item, here, depth, phrase);
        }
        return list;
    }

    // Fills `p` in place: phrases are large, and most of the file is phrases.
    void ReadPhrase(const element& e, const PathNode& at, int depth, Phrase& p)
    {
        static constexpr std::array<std::string_view, 6> fields{"text",    "symbolId", "type",
                                                                "correct", "choices",  "multipleChoice"};
        Members<6> m(ObjectOf(e), fields);
        OptionalString(m, 0, p.text, at);
        OptionalString(m, 1, p.symbolId, at);
        OptionalString(m, 2, p.type, at);
        if (m.present[3])
            p.correct = Bool(m.Value(3), at.Member(m.key[3]));
        if (m.present[4])
            p.choices = PhraseList(m.Value(4), at.Member(m.key[4]), depth + 1);
        if (m.present[5])
            p.multipleChoice = PhraseList(m.Value(5), at.Member(m.key[5]), depth + 1);
    }

    static JsonValue Copy(const element& e)
    {
        switch (e.type())
        {
        case element_type::NULL_VALUE:
            return JsonValue::Null();
        case element_type::BOOL:
            return JsonValue::Bool(e.get_bool().value_unsafe());
        case element_type::INT64:
            return JsonValue::Int64(e.get_int64().value_unsafe());
        case element_type::UINT64:
            return JsonValue::UInt64(e.get_uint64().value_unsafe());
        case element_type::DOUBLE:
            return JsonValue::Double(e.get_double().value_unsafe());
        case element_type::STRING:
            return JsonValue::String(std::string(e.get_string().value_unsafe()));
        case element_type::ARRAY: {
            JsonValue array = JsonValue::Array();
            for (element item : ArrayOf(e))
                array.Append(Copy(item));
            return array;
        }
        case element_type::OBJECT: {
            JsonValue object = JsonValue::Object();
            for (simdjson::dom::key_value_pair member : ObjectOf(e))
                object.AddMember(std::string(member.key), Copy(member.value));
            return object;
        }
        }
        return JsonValue::Null();
    }

    static NextValue Next(const element& e)
    {
        switch (e.type())
        {
        case element_type::NULL_VALUE:
            return NextValue();
        case element_type::INT64:
            return NextValue::Integer(e.get_int64().value_unsafe());
        case element_type::UINT64:
            return NextValue::Other("the integer " + std::to_string(e.get_uint64().value_unsafe()) +
                                    ", which does not fit in 64 signed bits");
        case element_type::OBJECT:
            return NextValue::Object(std::make_shared<const JsonValue>(Copy(e)));
        default:
            return NextValue::Other(std::string(KindOf(e)));
        }
    }

    Sentence ReadSentence(const element& e, const PathNode& at)
    {
        static constexpr std::array<std::string_view, 3> fields{"sentence", "next", "opinion"};
        Members<3> m(ObjectOf(e), fields);
        Sentence s;
        if (m.Has(0))
        {
            if (auto phrases = PhraseList(m.Value(0), at.Member(m.key[0]), 0))
                s.sentence = std::move(*phrases);
        }
        else
            Missing(at, "sentence", "an array of phrases");
        if (m.present[1])
            s.next = Next(m.Value(1));
        if (m.present[2])
            s.opinion = Bool(m.Value(2), at.Member(m.key[2]));
        return s;
    }

    void ReadVocabulary(const element& e, const PathNode& at, SymbolMap& vocabulary)
    {
        if (!IsObject(e, at, "an object of symbols"))
            return;
        static constexpr std::array<std::string_view, 2> fields{"symbolUri", "symbolId"};
        simdjson::dom::object entries = ObjectOf(e);
        vocabulary.Reserve(entries.size());
        for (simdjson::dom::key_value_pair entry : entries)
        {
            PathNode here = at.Member(entry.key);
            if (!IsObject(entry.value, here, "a symbol object"))
                continue;
            Members<2> m(ObjectOf(entry.value), fields);
            Symbol symbol;
            OptionalString(m, 0, symbol.symbolUri, here);
            OptionalString(m, 1, symbol.symbolId, here);
            vocabulary.Set(std::string(entry.key), std::move(symbol));
        }
    }

    std::shared_ptr<Conversation> ReadConversation(const element& e, const PathNode& at, bool nameRequired)
    {
        static constexpr std::array<std::string_view, 7> fields{
            "name", "ownerId", "imageUri", "categories", "vocabulary", "dialogue", "level"};
        Members<7> m(ObjectOf(e), fields);
        auto c = std::make_shared<Conversation>();
        c->sourceFile = _file;
        c->sourcePath = Render(&at);
        OptionalString(m, 0, c->name, at);
        if (nameRequired && !m.Has(0))
            Missing(at, "name", "a string");
        OptionalString(m, 1, c->ownerId, at);
        OptionalString(m, 2, c->imageUri, at);
        if (m.present[3])
            c->categories = StringList(m.Value(3), at.Member(m.key[3]));
        if (m.Has(4))
            ReadVocabulary(m.Value(4), at.Member(m.key[4]), c->vocabulary);
        else
            Missing(at, "vocabulary", "an object of symbols");
        if (m.Has(5))
        {
            PathNode dialogue = at.Member(m.key[5]);
            if (m.Value(5).type() != element_type::ARRAY)
                Fail(dialogue, "expected an array of sentences, got " + std::string(KindOf(m.Value(5))));
            else
            {
                simdjson::dom::array items = ArrayOf(m.Value(5));
                c->dialogue.reserve(items.size());
                size_t i = 0;
                for (element item : items)
                {
                    PathNode here = dialogue.Element(i++);
                    // A stray element, when collecting, stays as an empty sentence: `next` indices
                    // and the paths of later messages count positions in the file.
                    if (IsObject(item, here, "a sentence object"))
                        c->dialogue.push_back(ReadSentence(item, here));
                    else
                        c->dialogue.emplace_back();
                }
            }
        }
        else
            Missing(at, "dialogue", "an array of sentences");
        OptionalString(m, 6, c->level, at);
        return c;
    }

    Content ReadContent(const element& e, const PathNode& at)
    {
        static constexpr std::array<std::string_view, 7> fields{"name", "image",   "type",    "nid",
                                                                "id",   "parents", "children"};
        Members<7> m(ObjectOf(e), fields);
        Content c;
        OptionalString(m, 0, c.name, at);
        OptionalString(m, 1, c.image, at);
        OptionalString(m, 2, c.type, at);
        OptionalString(m, 3, c.nid, at);
        OptionalString(m, 4, c.id, at);
        if (m.Has(5))
        {
            if (auto parents = StringList(m.Value(5), at.Member(m.key[5])))
                c.parents = std::move(*parents);
        }
        else
            Missing(at, "parents", "an array of topic ids");
        if (m.present[6])
            c.children = StringList(m.Value(6), at.Member(m.key[6]));
        return c;
    }

    // Calls `each(element, path)` for every object element of the top-level array.
    template <typename Reserve, typename Each>
    void ForEachElement(const element& root, std::string_view what, Reserve reserve, Each each)
    {
        PathNode top;
        if (root.type() != element_type::ARRAY)
        {
            // Nothing of the file can be used, whatever the mode.
            throw ContentError(_file, "",
                               "expected an array of " + std::string(what) + ", got " +
                                   std::string(KindOf(root)));
        }
        simdjson::dom::array items = ArrayOf(root);
        reserve(items.size());
        size_t i = 0;
        for (element item : items)
        {
            PathNode here = top.Element(i++);
            if (IsObject(item, here, "an object"))
                each(item, here);
        }
    }

private:
    const std::string& _file;
    std::vector<ContentError>* _problems;
};

std::string FileName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::vector<std::shared_ptr<Conversation>> ContentReader::ParseConversations(
    std::string_view json, const std::string& fileLabel, bool namesRequired,
    std::vector<ContentError>* problems)
{
    Reader reader(fileLabel, problems);
    ParseBuffers& buffers = ParseBuffers::ForThisThread();
    element root = reader.Parse(json, buffers);
    std::vector<std::shared_ptr<Conversation>> conversations;
    reader.ForEachElement(
        root, "conversations", [&](size_t n) { conversations.reserve(n); },
        [&](const element& e, const PathNode& at) {
            conversations.push_back(reader.ReadConversation(e, at, namesRequired));
        });
    return conversations;
}

std::vector<Content> ContentReader::ParseTopics(std::string_view json, const std::string& fileLabel,
                                                std::vector<ContentError>* problems)
{
    Reader reader(fileLabel, problems);
    ParseBuffers& buffers = ParseBuffers::ForThisThread();
    element root = reader.Parse(json, buffers);
    std::vector<Content> entries;
    reader.ForEachElement(
        root, "topic-tree entries", [&](size_t n) { entries.reserve(n); },
        [&](const element& e, const PathNode& at) { entries.push_back(reader.ReadContent(e, at)); });
    return entries;
}

std::string ContentReader::ReadFile(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw ContentError(FileName(path), "", "cannot read " + path + ": it is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ContentError(FileName(path), "", "cannot read " + path + ": " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw ContentError(FileName(path), "", "cannot read " + path + ": " + std::strerror(errno));
    return std::move(text).str();
}

std::vector<std::shared_ptr<Conversation>> ContentReader::ReadConversations(
    const std::string& path, bool namesRequired, std::vector<ContentError>* problems)
{
    return ParseConversations(ReadFile(path), FileName(path), namesRequired, problems);
}

std::vector<Content> ContentReader::ReadTopics(const std::string& path, std::vector<ContentError>* problems)
{
    return ParseTopics(ReadFile(path), FileName(path), problems);
}

} // namespace QEL

#include "model/ContentReader.h"

#include "model/JsonSyntaxCheck.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>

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

// The members that each record reads. MemberName binds every enumerator to its name in the file, so
// that a record's members are read by name and never by their place in a list.
enum class PhraseMember
{
    Text,
    SymbolId,
    Type,
    Correct,
    Choices,
    MultipleChoice,
    Count
};

enum class SentenceMember
{
    Sentence,
    Next,
    Opinion,
    Count
};

enum class SymbolMember
{
    SymbolUri,
    SymbolId,
    Count
};

enum class ConversationMember
{
    Name,
    OwnerId,
    ImageUri,
    Categories,
    Vocabulary,
    Dialogue,
    Level,
    Count
};

enum class ContentMember
{
    Name,
    Image,
    Type,
    Nid,
    Id,
    Parents,
    Children,
    Count
};

constexpr std::string_view MemberName(PhraseMember m)
{
    switch (m)
    {
    case PhraseMember::Text:
        return "text";
    case PhraseMember::SymbolId:
        return "symbolId";
    case PhraseMember::Type:
        return "type";
    case PhraseMember::Correct:
        return "correct";
    case PhraseMember::Choices:
        return "choices";
    case PhraseMember::MultipleChoice:
        return "multipleChoice";
    case PhraseMember::Count:
        break;
    }
    return {};
}

constexpr std::string_view MemberName(SentenceMember m)
{
    switch (m)
    {
    case SentenceMember::Sentence:
        return "sentence";
    case SentenceMember::Next:
        return "next";
    case SentenceMember::Opinion:
        return "opinion";
    case SentenceMember::Count:
        break;
    }
    return {};
}

constexpr std::string_view MemberName(SymbolMember m)
{
    switch (m)
    {
    case SymbolMember::SymbolUri:
        return "symbolUri";
    case SymbolMember::SymbolId:
        return "symbolId";
    case SymbolMember::Count:
        break;
    }
    return {};
}

constexpr std::string_view MemberName(ConversationMember m)
{
    switch (m)
    {
    case ConversationMember::Name:
        return "name";
    case ConversationMember::OwnerId:
        return "ownerId";
    case ConversationMember::ImageUri:
        return "imageUri";
    case ConversationMember::Categories:
        return "categories";
    case ConversationMember::Vocabulary:
        return "vocabulary";
    case ConversationMember::Dialogue:
        return "dialogue";
    case ConversationMember::Level:
        return "level";
    case ConversationMember::Count:
        break;
    }
    return {};
}

constexpr std::string_view MemberName(ContentMember m)
{
    switch (m)
    {
    case ContentMember::Name:
        return "name";
    case ContentMember::Image:
        return "image";
    case ContentMember::Type:
        return "type";
    case ContentMember::Nid:
        return "nid";
    case ContentMember::Id:
        return "id";
    case ContentMember::Parents:
        return "parents";
    case ContentMember::Children:
        return "children";
    case ContentMember::Count:
        break;
    }
    return {};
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

// The members of one JSON object matched to a record's members, listed by the enum `E`: an exact name
// wins over a name that differs only in case; among equals the last one in the file counts.
template <typename E> class Members
{
public:
    static constexpr size_t N = static_cast<size_t>(E::Count);

    explicit Members(simdjson::dom::object object)
    {
        std::array<bool, N> exact{};
        for (simdjson::dom::key_value_pair member : object)
        {
            for (size_t f = 0; f < N; ++f)
            {
                if (SameBytes(member.key, Names[f]))
                {
                    Take(f, member);
                    exact[f] = true;
                    break;
                }
                if (!exact[f] && EqualsIgnoringCase(member.key, Names[f]))
                {
                    Take(f, member);
                    break;
                }
            }
        }
    }

    bool Present(E m) const { return _present[Index(m)]; }
    // Present and not null.
    bool Has(E m) const { return Present(m) && Value(m).type() != element_type::NULL_VALUE; }
    // Only for a present member.
    const element& Value(E m) const { return _slot[Index(m)].value; }
    // The path to a present member, under the name the file spells it with.
    PathNode PathOf(const PathNode& object, E m) const { return object.Member(_key[Index(m)]); }

private:
    static constexpr std::array<std::string_view, N> Names = [] {
        std::array<std::string_view, N> names{};
        for (size_t f = 0; f < N; ++f)
            names[f] = MemberName(static_cast<E>(f));
        return names;
    }();

    static constexpr size_t Index(E m) { return static_cast<size_t>(m); }

    void Take(size_t f, const simdjson::dom::key_value_pair& member)
    {
        new (&_slot[f].value) element(member.value);
        _key[f] = Key{member.key.data(), member.key.size()};
        _present[f] = true;
    }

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

    std::array<Slot, N> _slot;
    std::array<Key, N> _key;
    std::array<bool, N> _present{};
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
        auto error = buffers.parser.parse(buffers.text.get(), json.size(), false).get(root);
        if (!error)
            return root;

        if (json.find_first_not_of(" \t\r\n") == std::string_view::npos)
            throw ContentError(_file, "", "invalid JSON: the file is empty");
        // A number too large for 64 bits is a fault only where a value is read: the text is read
        // again with a marker in its place.
        if (auto rewritten = JsonSyntaxCheck::ReplaceTooLargeNumbers(json))
        {
            buffers.Load(rewritten->text);
            error = buffers.parser.parse(buffers.text.get(), rewritten->text.size(), false).get(root);
            if (!error)
            {
                _tooLargeMarker = rewritten->marker;
                return root;
            }
        }
        // A file that cannot be parsed cannot be read on, even when collecting.
        if (auto problem = JsonSyntaxCheck::FindProblem(json))
            throw ContentError(_file, "", "invalid JSON at " + problem->Describe());
        throw ContentError(_file, "", std::string("invalid JSON: ") + simdjson::error_message(error));
    }

    JsonValue::Type TypeOf(const element& e) const
    {
        switch (e.type())
        {
        case element_type::ARRAY:
            return JsonValue::Type::Array;
        case element_type::OBJECT:
            return JsonValue::Type::Object;
        case element_type::INT64:
            return JsonValue::Type::Int64;
        case element_type::UINT64:
            return JsonValue::Type::UInt64;
        case element_type::DOUBLE:
            return _tooLargeMarker && e.get_double().value_unsafe() == *_tooLargeMarker
                       ? JsonValue::Type::TooLarge
                       : JsonValue::Type::Double;
        case element_type::STRING:
            return JsonValue::Type::String;
        case element_type::BOOL:
            return JsonValue::Type::Bool;
        case element_type::NULL_VALUE:
            return JsonValue::Type::Null;
        }
        return JsonValue::Type::Null;
    }

    std::string KindOf(const element& e) const { return std::string(JsonValue::KindName(TypeOf(e))); }

    // The string member `m` of an object into its field, when the object has that member.
    template <typename E>
    void OptionalString(const Members<E>& m, E member, std::optional<std::string>& field, const PathNode& at)
    {
        if (m.Present(member))
            String(field, m.Value(member), m.PathOf(at, member));
    }

    // Into the field itself, saving a temporary for each of the many strings of a file.
    void String(std::optional<std::string>& field, const element& e, const PathNode& at)
    {
        if (e.type() == element_type::STRING)
            field.emplace(e.get_string().value_unsafe());
        else if (e.type() != element_type::NULL_VALUE)
            Fail(at, "expected a string or null, got " + KindOf(e));
    }

    std::optional<bool> Bool(const element& e, const PathNode& at)
    {
        if (e.type() == element_type::BOOL)
            return e.get_bool().value_unsafe();
        if (e.type() != element_type::NULL_VALUE)
            Fail(at, "expected true, false or null, got " + KindOf(e));
        return std::nullopt;
    }

    std::optional<std::vector<std::string>> StringList(const element& e, const PathNode& at)
    {
        if (e.type() == element_type::NULL_VALUE)
            return std::nullopt;
        if (e.type() != element_type::ARRAY)
        {
            Fail(at, "expected an array of strings or null, got " + KindOf(e));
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
                Fail(here, "expected a string, got " + KindOf(item));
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
        Fail(at, "expected " + std::string(what) + ", got " + KindOf(e));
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
            Fail(at, "expected an array of phrases or null, got " + KindOf(e));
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
        using M = PhraseMember;
        Members<M> m(ObjectOf(e));
        OptionalString(m, M::Text, p.text, at);
        OptionalString(m, M::SymbolId, p.symbolId, at);
        OptionalString(m, M::Type, p.type, at);
        if (m.Present(M::Correct))
            p.correct = Bool(m.Value(M::Correct), m.PathOf(at, M::Correct));
        if (m.Present(M::Choices))
            p.choices = PhraseList(m.Value(M::Choices), m.PathOf(at, M::Choices), depth + 1);
        if (m.Present(M::MultipleChoice))
            p.multipleChoice =
                PhraseList(m.Value(M::MultipleChoice), m.PathOf(at, M::MultipleChoice), depth + 1);
    }

    JsonValue Copy(const element& e) const
    {
        switch (TypeOf(e))
        {
        case JsonValue::Type::Null:
            return JsonValue::Null();
        case JsonValue::Type::Bool:
            return JsonValue::Bool(e.get_bool().value_unsafe());
        case JsonValue::Type::Int64:
            return JsonValue::Int64(e.get_int64().value_unsafe());
        case JsonValue::Type::UInt64:
            return JsonValue::UInt64(e.get_uint64().value_unsafe());
        case JsonValue::Type::Double:
            return JsonValue::Double(e.get_double().value_unsafe());
        case JsonValue::Type::TooLarge:
            return JsonValue::TooLarge();
        case JsonValue::Type::String:
            return JsonValue::String(std::string(e.get_string().value_unsafe()));
        case JsonValue::Type::Array: {
            JsonValue array = JsonValue::Array();
            for (element item : ArrayOf(e))
                array.Append(Copy(item));
            return array;
        }
        case JsonValue::Type::Object: {
            JsonValue object = JsonValue::Object();
            for (simdjson::dom::key_value_pair member : ObjectOf(e))
                object.AddMember(std::string(member.key), Copy(member.value));
            return object;
        }
        }
        return JsonValue::Null();
    }

    NextValue Next(const element& e) const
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
            return NextValue::Other(KindOf(e));
        }
    }

    Sentence ReadSentence(const element& e, const PathNode& at)
    {
        using M = SentenceMember;
        Members<M> m(ObjectOf(e));
        Sentence s;
        if (m.Has(M::Sentence))
        {
            if (auto phrases = PhraseList(m.Value(M::Sentence), m.PathOf(at, M::Sentence), 0))
                s.sentence = std::move(*phrases);
        }
        else
            Missing(at, MemberName(M::Sentence), "an array of phrases");
        if (m.Present(M::Next))
            s.next = Next(m.Value(M::Next));
        if (m.Present(M::Opinion))
            s.opinion = Bool(m.Value(M::Opinion), m.PathOf(at, M::Opinion));
        return s;
    }

    void ReadVocabulary(const element& e, const PathNode& at, SymbolMap& vocabulary)
    {
        if (!IsObject(e, at, "an object of symbols"))
            return;
        using M = SymbolMember;
        simdjson::dom::object entries = ObjectOf(e);
        vocabulary.Reserve(entries.size());
        for (simdjson::dom::key_value_pair entry : entries)
        {
            PathNode here = at.Member(entry.key);
            if (!IsObject(entry.value, here, "a symbol object"))
                continue;
            Members<M> m(ObjectOf(entry.value));
            Symbol symbol;
            OptionalString(m, M::SymbolUri, symbol.symbolUri, here);
            OptionalString(m, M::SymbolId, symbol.symbolId, here);
            vocabulary.Set(std::string(entry.key), std::move(symbol));
        }
    }

    std::shared_ptr<Conversation> ReadConversation(const element& e, const PathNode& at, bool nameRequired)
    {
        using M = ConversationMember;
        Members<M> m(ObjectOf(e));
        auto c = std::make_shared<Conversation>();
        c->sourceFile = _file;
        c->sourcePath = Render(&at);
        OptionalString(m, M::Name, c->name, at);
        if (nameRequired && !m.Has(M::Name))
            Missing(at, MemberName(M::Name), "a string");
        OptionalString(m, M::OwnerId, c->ownerId, at);
        OptionalString(m, M::ImageUri, c->imageUri, at);
        if (m.Present(M::Categories))
            c->categories = StringList(m.Value(M::Categories), m.PathOf(at, M::Categories));
        if (m.Has(M::Vocabulary))
            ReadVocabulary(m.Value(M::Vocabulary), m.PathOf(at, M::Vocabulary), c->vocabulary);
        else
            Missing(at, MemberName(M::Vocabulary), "an object of symbols");
        if (m.Has(M::Dialogue))
            ReadDialogue(m.Value(M::Dialogue), m.PathOf(at, M::Dialogue), c->dialogue);
        else
            Missing(at, MemberName(M::Dialogue), "an array of sentences");
        OptionalString(m, M::Level, c->level, at);
        return c;
    }

    void ReadDialogue(const element& e, const PathNode& at, std::vector<Sentence>& dialogue)
    {
        if (e.type() != element_type::ARRAY)
        {
            Fail(at, "expected an array of sentences, got " + KindOf(e));
            return;
        }
        simdjson::dom::array items = ArrayOf(e);
        dialogue.reserve(items.size());
        size_t i = 0;
        for (element item : items)
        {
            PathNode here = at.Element(i++);
            // A stray element, when collecting, stays as an empty sentence: `next` indices and the
            // paths of later messages count positions in the file.
            if (IsObject(item, here, "a sentence object"))
                dialogue.push_back(ReadSentence(item, here));
            else
                dialogue.emplace_back();
        }
    }

    Content ReadContent(const element& e, const PathNode& at)
    {
        using M = ContentMember;
        Members<M> m(ObjectOf(e));
        Content c;
        OptionalString(m, M::Name, c.name, at);
        OptionalString(m, M::Image, c.image, at);
        OptionalString(m, M::Type, c.type, at);
        OptionalString(m, M::Nid, c.nid, at);
        OptionalString(m, M::Id, c.id, at);
        if (m.Has(M::Parents))
        {
            if (auto parents = StringList(m.Value(M::Parents), m.PathOf(at, M::Parents)))
                c.parents = std::move(*parents);
        }
        else
            Missing(at, MemberName(M::Parents), "an array of topic ids");
        if (m.Present(M::Children))
            c.children = StringList(m.Value(M::Children), m.PathOf(at, M::Children));
        return c;
    }

    // The elements of the top-level array.
    std::vector<element> ElementsOf(const element& root, std::string_view what)
    {
        if (root.type() != element_type::ARRAY)
        {
            // Nothing of the file can be used, whatever the mode.
            throw ContentError(_file, "",
                               "expected an array of " + std::string(what) + ", got " + KindOf(root));
        }
        simdjson::dom::array items = ArrayOf(root);
        std::vector<element> elements;
        elements.reserve(items.size());
        for (element item : items)
            elements.push_back(item);
        return elements;
    }

    // The same reader reporting into `problems` (throwing when null).
    Reader WithProblems(std::vector<ContentError>* problems) const
    {
        Reader copy = *this;
        copy._problems = problems;
        return copy;
    }

private:
    const std::string& _file;
    std::vector<ContentError>* _problems;
    // Set when the text was read with its numbers too large for 64 bits replaced by this value.
    std::optional<double> _tooLargeMarker;
};

// Large files are read in parts at once, in at most MaxParts, each part a run of whole elements of
// the top-level array of about ChunkBytes.
constexpr size_t ChunkedFrom = 4u << 20;
constexpr size_t ChunkBytes = 1u << 20;
constexpr size_t MaxParts = 8;

bool IsJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A run of whole elements of the top-level array: its text without the brackets, and the index of
// its first element and how many there are by the commas between them.
struct Chunk
{
    std::string_view text;
    size_t first = 0;
    size_t count = 0;
};

// Cuts the top-level array at commas between its elements, handing each run to `onChunk` as soon as
// it is cut (so that runs are read while the rest is still being cut); false when the text does not
// look like one array, or when `onChunk` says to stop. The cut needs no trust: the reader parses each run as
// an array of its own and checks its element count, and if a run fails, it reads the whole text in one go
// instead (whose messages then say what is wrong). When every run parses, their concatenation with a comma
// between is valid JSON with the same elements, so the text itself is.
template <class OnChunk> bool SplitTopLevelArray(std::string_view json, OnChunk&& onChunk)
{
    size_t i = 0;
    while (i < json.size() && IsJsonSpace(json[i]))
        ++i;
    if (i == json.size() || json[i] != '[')
        return false;
    size_t start = ++i;
    size_t depth = 0;  // inside the top-level array
    size_t commas = 0; // between elements of this chunk
    size_t first = 0;
    while (i < json.size())
    {
        const char c = json[i];
        if (c == '"')
        {
            // To the closing quote: one that an odd number of backslashes does not escape.
            size_t from = i + 1;
            while (true)
            {
                const void* quote = std::memchr(json.data() + from, '"', json.size() - from);
                if (quote == nullptr)
                    return false;
                const auto at = static_cast<size_t>(static_cast<const char*>(quote) - json.data());
                size_t backslashes = 0;
                while (at - backslashes > from && json[at - backslashes - 1] == '\\')
                    ++backslashes;
                from = at + 1;
                if (backslashes % 2 == 0)
                    break;
            }
            i = from;
            continue;
        }
        if (c == '[' || c == '{')
            ++depth;
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
        else if (c == ']')
        {
            for (size_t j = i + 1; j < json.size(); ++j)
            {
                if (!IsJsonSpace(json[j]))
                    return false;
            }
            onChunk(Chunk{json.substr(start, i - start), first, commas + 1});
            return true;
        }
        else if (c == ',' && depth == 0)
        {
            if (i - start >= ChunkBytes)
            {
                if (!onChunk(Chunk{json.substr(start, i - start), first, commas + 1}))
                    return false;
                first += commas + 1;
                commas = 0;
                start = i + 1;
            }
            else
                ++commas;
        }
        else if (c == '}')
            return false;
        ++i;
    }
    return false;
}

// Reads a large conversations file in runs of elements, a few parts at once, each with a small parser
// of its own: a parser sized for the whole file was most of the memory, and so of the page faults, of
// a first read. The runs are read as they are cut, by whichever part is free, while this thread goes
// on cutting (the cut alone is a third of a first read). Nothing when the text is not one valid array;
// the caller then reads it in one go. Each run keeps its own messages, joined in file order; when
// throwing, the first error of the file is the one thrown, as when reading in one go, and every run
// is still parsed, as a JSON error of the file comes before any content error.
std::optional<std::vector<std::shared_ptr<Conversation>>> ReadConversationsInChunks(
    const Reader& reader, std::string_view json, bool namesRequired, std::vector<ContentError>* problems)
{
    if (json.size() < ChunkedFrom)
        return std::nullopt;
    struct Run
    {
        Chunk chunk;
        std::vector<std::shared_ptr<Conversation>> read;
        std::vector<ContentError> problems;
        std::exception_ptr error;
    };
    // A deque, so that the runs already handed out stay where they are while more are cut.
    std::deque<Run> runs;
    std::mutex mutex;
    std::condition_variable cut;
    size_t claimed = 0;
    bool splitEnded = false;
    std::atomic<bool> invalid{false};
    // The first run that threw: runs after it are parsed but not read.
    std::atomic<size_t> firstError{std::numeric_limits<size_t>::max()};

    auto work = [&] {
        simdjson::dom::parser parser;
        std::string text;
        const PathNode top;
        while (!invalid)
        {
            Run* run = nullptr;
            size_t index = 0;
            {
                std::unique_lock lock(mutex);
                cut.wait(lock, [&] { return claimed < runs.size() || splitEnded || invalid; });
                if (claimed == runs.size() || invalid)
                    return;
                index = claimed++;
                run = &runs[index];
            }
            const Chunk& chunk = run->chunk;
            text.assign("[");
            text.append(chunk.text);
            text.append("]");
            const size_t length = text.size();
            text.resize(length + simdjson::SIMDJSON_PADDING, '\0');
            element root;
            if (parser.parse(text.data(), length, false).get(root) || root.type() != element_type::ARRAY ||
                ArrayOf(root).size() != chunk.count)
            {
                {
                    const std::lock_guard lock(mutex);
                    invalid = true;
                }
                cut.notify_all();
                return;
            }
            if (firstError < index)
                continue;
            Reader runReader = reader.WithProblems(problems != nullptr ? &run->problems : nullptr);
            run->read.reserve(chunk.count);
            size_t i = chunk.first;
            try
            {
                for (element item : ArrayOf(root))
                {
                    const PathNode here = top.Element(i);
                    if (runReader.IsObject(item, here, "an object"))
                        run->read.push_back(runReader.ReadConversation(item, here, namesRequired));
                    ++i;
                }
            }
            catch (...)
            {
                run->error = std::current_exception();
                for (size_t seen = firstError;
                     index < seen && !firstError.compare_exchange_weak(seen, index);)
                {
                }
            }
        }
    };
    const size_t parts = std::clamp<size_t>(std::thread::hardware_concurrency(), 1,
                                            std::min(MaxParts, json.size() / ChunkBytes + 1));
    std::vector<std::thread> threads;
    try
    {
        for (size_t started = 1; started < parts; ++started)
            threads.emplace_back(work);
    }
    catch (const std::system_error&)
    {
    }
    const bool split = SplitTopLevelArray(json, [&](const Chunk& chunk) {
        {
            const std::lock_guard lock(mutex);
            runs.push_back(Run{chunk, {}, {}, {}});
        }
        cut.notify_one();
        return !invalid;
    });
    {
        const std::lock_guard lock(mutex);
        splitEnded = true;
        if (!split)
            invalid = true;
    }
    cut.notify_all();
    // This thread reads what is left, and all of it when no other could be started.
    work();
    for (std::thread& thread : threads)
        thread.join();
    if (invalid)
        return std::nullopt;
    size_t total = 0;
    for (Run& run : runs)
    {
        if (run.error)
            std::rethrow_exception(run.error);
        if (problems != nullptr)
            problems->insert(problems->end(), std::make_move_iterator(run.problems.begin()),
                             std::make_move_iterator(run.problems.end()));
        total += run.read.size();
    }
    std::vector<std::shared_ptr<Conversation>> conversations;
    conversations.reserve(total);
    for (Run& run : runs)
    {
        for (auto& conversation : run.read)
        {
            if (conversation)
                conversations.push_back(std::move(conversation));
        }
    }
    return conversations;
}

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
    std::string_view text = json;
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    if (auto read = ReadConversationsInChunks(reader, text, namesRequired, problems))
        return std::move(*read);

    ParseBuffers& buffers = ParseBuffers::ForThisThread();
    const std::vector<element> elements = reader.ElementsOf(reader.Parse(json, buffers), "conversations");
    std::vector<std::shared_ptr<Conversation>> conversations;
    conversations.reserve(elements.size());
    const PathNode top;
    for (size_t i = 0; i < elements.size(); ++i)
    {
        const PathNode here = top.Element(i);
        if (reader.IsObject(elements[i], here, "an object"))
            conversations.push_back(reader.ReadConversation(elements[i], here, namesRequired));
    }
    return conversations;
}

std::vector<Content> ContentReader::ParseTopics(std::string_view json, const std::string& fileLabel,
                                                std::vector<ContentError>* problems)
{
    Reader reader(fileLabel, problems);
    ParseBuffers& buffers = ParseBuffers::ForThisThread();
    element root = reader.Parse(json, buffers);
    std::vector<Content> entries;
    const std::vector<element> elements = reader.ElementsOf(root, "topic-tree entries");
    entries.reserve(elements.size());
    const PathNode top;
    for (size_t i = 0; i < elements.size(); ++i)
    {
        const PathNode here = top.Element(i);
        if (reader.IsObject(elements[i], here, "an object"))
            entries.push_back(reader.ReadContent(elements[i], here));
    }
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
    // Into a string of the file's size at once: a stream that grows as it reads copied a large file
    // several times. Whatever the size did not tell (a file that grew, a pipe) is read on after it.
    std::string text;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec)
    {
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
    }
    if (!in.bad() && !in.eof())
    {
        std::ostringstream rest;
        rest << in.rdbuf();
        text += std::move(rest).str();
    }
    if (in.bad())
        throw ContentError(FileName(path), "", "cannot read " + path + ": " + std::strerror(errno));
    return text;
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

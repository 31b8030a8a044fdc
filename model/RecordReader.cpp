/*
 * Turns JSON text into the content records: conversations with their vocabulary and dialogue, and
 * contents. Parse comes first, as it fills the buffers that the elements refer to and notes the
 * marker by which TypeOf knows a number that was too large. ElementsOf then splits the top-level
 * array, and ReadConversation or ReadContent reads one element of it. A conversation's phrases,
 * symbols and next indices go into a store that the conversation shares, and lists that own
 * nothing outside it are marked to go whole. Faults in a value pass through Fail, which throws or
 * collects, so the reading methods must be able to go on after it.
 */
#include "model/RecordReader.h"

#include "model/ContentReader.h"
#include "model/JsonSyntaxCheck.h"

#include <array>

namespace QEL::ContentReading
{

using simdjson::dom::element_type;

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
    // Has to stay last, here and in the enums below, with the others unnumbered: it is the size of
    // the arrays in Members, which are indexed by enumerator.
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

// Constexpr, like the overloads below, because Members builds its table of names at compile time.
// A new enumerator needs a case of its own; without one it gets the empty name and would match
// only a member whose name is empty.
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

// Folds only the ASCII letters, byte by byte, so "SymbolID" equals "symbolId", while letters
// outside A to Z have to be the same bytes.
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

    // Goes through the object once, in file order, and tries each member against the record's
    // names. Given "Text", "text" and "TEXT" in that order, the first fills the slot, the exact
    // name replaces it, and the last is ignored because exact[f] is then set. A member that
    // matches no name is skipped without a message.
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

    // True for a null member too. Optional members are tested with this, and their readers take
    // null as no value; required ones are tested with Has.
    bool Present(E m) const { return _present[Index(m)]; }
    // Present and not null.
    bool Has(E m) const { return Present(m) && Value(m).type() != element_type::NULL_VALUE; }
    // Only for a present member.
    const element& Value(E m) const { return _slot[Index(m)].value; }
    // The path to a present member, under the name the file spells it with.
    PathNode PathOf(const PathNode& object, E m) const { return object.Member(_key[Index(m)]); }

private:
    // In enumerator order, so that one index means the same member here and in _slot, _key and
    // _present.
    static constexpr std::array<std::string_view, N> Names = [] {
        std::array<std::string_view, N> names{};
        for (size_t f = 0; f < N; ++f)
            names[f] = MemberName(static_cast<E>(f));
        return names;
    }();

    static constexpr size_t Index(E m) { return static_cast<size_t>(m); }

    void Take(size_t f, const simdjson::dom::key_value_pair& member)
    {
        // Placement new, as the slot may hold no element yet. A repeated member is built over the
        // earlier one without destroying it, which is allowed because element needs no destructor;
        // the union could not be destroyed otherwise.
        new (&_slot[f].value) element(member.value);
        _key[f] = Key{member.key.data(), member.key.size()};
        _present[f] = true;
    }

    // Left uninitialised on purpose: only the slots marked present are read, and zeroing them for
    // every object of a file was a measurable share of reading it.
    union Slot {
        element value;
        // Written out because element has a default constructor of its own, which leaves the union
        // without an implicit one. The empty body constructs nothing.
        Slot() {}
    };
    // Plain members instead of a string_view, whose constructor would clear them for every object.
    // It points at the name in the parsed document and is valid only as long as that is.
    struct Key
    {
        const char* data;
        size_t size;
        operator std::string_view() const { return {data, size}; }
    };

    std::array<Slot, N> _slot;
    std::array<Key, N> _key;
    // The one array that is cleared, since it tells which places of the other two may be read.
    std::array<bool, N> _present{};
};

// Throws when there is no list to collect into; otherwise adds the fault and returns. A caller
// must not count on it to end the read: after the call it leaves the value out and carries on.
void Reader::Fail(const PathNode& at, std::string detail)
{
    // The path becomes text at once, because the nodes are locals and temporaries of the calling
    // methods, and a collected error outlives them.
    ContentError error(_file, Render(&at), std::move(detail));
    if (_problems == nullptr)
        throw error;
    _problems->push_back(std::move(error));
}

// Parses first and looks for causes only after a failure, so a well-formed file pays nothing for
// the extra checks. The returned element belongs to buffers.parser, which must stay alive and must
// not parse again while anything read from it is in use.
element Reader::Parse(std::string_view json, ParseBuffers& buffers)
{
    // Skips a UTF-8 byte order mark. The checks further down get the text without it as well.
    if (json.size() >= 3 && json.substr(0, 3) == "\xEF\xBB\xBF")
        json.remove_prefix(3);
    buffers.Load(json);
    element root;
    // The false tells simdjson not to make a padded copy of its own, so the loaded buffer has to
    // carry the padding that the parser may read beyond the end of the text.
    auto error = buffers.parser.parse(buffers.text.get(), json.size(), false).get(root);
    if (!error)
        return root;
    buffers.Reset();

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
            // Noted only once the second parse has succeeded. From then on a double equal to it
            // stands for a number that did not fit.
            _tooLargeMarker = rewritten->marker;
            return root;
        }
        buffers.Reset();
    }
    // A file that cannot be parsed cannot be read on, even when collecting.
    if (auto problem = JsonSyntaxCheck::FindProblem(json))
        throw ContentError(_file, "", "invalid JSON at " + problem->Describe());
    // Reached when the syntax check finds nothing to point at. The error is that of the latest
    // parse, so the second one's if numbers were replaced.
    throw ContentError(_file, "", std::string("invalid JSON: ") + simdjson::error_message(error));
}

// Gives the JsonValue type of an element, telling too-large numbers apart from ordinary doubles.
// The marker is compared by exact value, so this works only if no genuine number of the file
// equals it. Without a marker every double is a Double.
JsonValue::Type Reader::TypeOf(const element& e) const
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

// The string member `m` of an object into its field, when the object has that member.
template <typename E>
void Reader::OptionalString(const Members<E>& m, E member, std::optional<std::string>& field,
                            const PathNode& at)
{
    if (m.Present(member))
        String(field, m.Value(member), m.PathOf(at, member));
}

// Into the field itself, saving a temporary for each of the many strings of a file.
void Reader::String(std::optional<std::string>& field, const element& e, const PathNode& at)
{
    if (e.type() == element_type::STRING)
        field.emplace(e.get_string().value_unsafe());
    else if (e.type() != element_type::NULL_VALUE)
        Fail(at, "expected a string or null, got " + KindOf(e));
}

// The same for a record's string, whose characters go into the store.
template <typename E>
void Reader::OptionalString(const Members<E>& m, E member, RecordString& field, const PathNode& at)
{
    if (m.Present(member))
        String(field, m.Value(member), m.PathOf(at, member));
}

void Reader::String(RecordString& field, const element& e, const PathNode& at)
{
    // The view that simdjson returns lasts only as long as the parsed document, so the field gets
    // the characters kept in the store. Null, or a wrong type when collecting, leaves the field as
    // it was.
    if (e.type() == element_type::STRING)
    {
        field.SetStored(Store()->Keep(e.get_string().value_unsafe()));
    }
    else if (e.type() != element_type::NULL_VALUE)
        Fail(at, "expected a string or null, got " + KindOf(e));
}

std::optional<bool> Reader::Bool(const element& e, const PathNode& at)
{
    // value_unsafe skips simdjson's own error check, so here and elsewhere it may only follow a
    // test of the type.
    if (e.type() == element_type::BOOL)
        return e.get_bool().value_unsafe();
    if (e.type() != element_type::NULL_VALUE)
        Fail(at, "expected true, false or null, got " + KindOf(e));
    return std::nullopt;
}

// Null gives no list and an empty array an empty one, so a caller can tell them apart. When
// collecting, an element that is not a string, null included, is reported and left out: ["a", 5,
// "b"] gives "a" and "b", with the fault at index 1.
std::optional<std::vector<std::string>> Reader::StringList(const element& e, const PathNode& at)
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

void Reader::NotAnObject(const element& e, const PathNode& at, std::string_view what)
{
    Fail(at, "expected " + std::string(what) + ", got " + KindOf(e));
}

// `at` is the object that lacks the member, since a missing member has no path of its own. The
// callers test with Has, so a required member that is null is reported here too.
void Reader::Missing(const PathNode& at, std::string_view member, std::string_view what)
{
    Fail(at, "missing required member \"" + std::string(member) + "\" (" + std::string(what) + ")");
}

namespace
{

// Options own nothing outside the store: absent, or a list held whole by it.
bool HeldWhole(const PhraseOptions& options)
{
    return !options || options->DroppedWhole();
}

} // namespace

// Reads an array of phrases and, by way of ReadPhrase, the options nested in them. `depth` is 0
// for a sentence's own phrases and grows by one with each level of options. No value means null or
// a fault already reported; an empty array gives an empty list.
std::optional<PhraseVector> Reader::PhraseList(const element& e, const PathNode& at, int depth)
{
    if (e.type() == element_type::NULL_VALUE)
        return std::nullopt;
    if (e.type() != element_type::ARRAY)
    {
        Fail(at, "expected an array of phrases or null, got " + KindOf(e));
        return std::nullopt;
    }
    // Tested before any element is read, which bounds the recursion between this method and
    // ReadPhrase. Options exactly at the maximum depth are still read; the next level is reported
    // and left out.
    if (depth > ContentReader::MaxOptionDepth)
    {
        Fail(at,
             "options nested more than " + std::to_string(ContentReader::MaxOptionDepth) + " levels deep");
        return std::nullopt;
    }
    simdjson::dom::array items = ArrayOf(e);
    PhraseVector list(Store());
    // Room for all at once: growing would move phrases already read, and a moved record string
    // owns its characters, outside the store.
    list.reserve(items.size());
    size_t i = 0;
    // One phrase with an option list that is not held whole makes this false, and the list is then
    // destroyed element by element.
    bool whole = true;
    for (element item : items)
    {
        PathNode here = at.Element(i++);
        // A stray element, when collecting, stays as an empty phrase so that positions hold.
        Phrase& phrase = list.emplace_back();
        // An element that is no object leaves an empty phrase, which owns nothing, so `whole` can
        // stay as it is.
        if (IsObject(item, here, "a phrase object"))
        {
            ReadPhrase(item, here, depth, phrase);
            whole = whole && HeldWhole(phrase.choices) && HeldWhole(phrase.multipleChoice);
        }
    }
    // Its strings are all the store's, and so are its options when they are held whole themselves.
    if (whole)
        list.DropWhole();
    // Nothing may touch the list through a non-const member after DropWhole, as that would end the
    // mark. Moving the list out keeps it.
    return list;
}

// Fills `p` in place: phrases are large, and most of the file is phrases.
void Reader::ReadPhrase(const element& e, const PathNode& at, int depth, Phrase& p)
{
    using M = PhraseMember;
    // Members that are absent leave their fields alone, so `p` has to be a new phrase.
    Members<M> m(ObjectOf(e));
    OptionalString(m, M::Text, p.text, at);
    OptionalString(m, M::SymbolId, p.symbolId, at);
    OptionalString(m, M::Type, p.type, at);
    if (m.Present(M::Correct))
        p.correct = Bool(m.Value(M::Correct), m.PathOf(at, M::Correct));
    if (m.Present(M::Choices))
    {
        // Both kinds of options count as one level deeper, whichever is nested in the other. A
        // list with a wrong type has been reported by then and leaves the phrase without these
        // options.
        if (auto list = PhraseList(m.Value(M::Choices), m.PathOf(at, M::Choices), depth + 1))
            p.choices.Assign(std::move(*list));
    }
    if (m.Present(M::MultipleChoice))
    {
        if (auto list = PhraseList(m.Value(M::MultipleChoice), m.PathOf(at, M::MultipleChoice), depth + 1))
            p.multipleChoice.Assign(std::move(*list));
    }
}

// Builds a tree that owns its data and so outlives the parsed document. It recurses once for each
// level of nesting, which simdjson limits when it parses. Going by TypeOf, not e.type(), keeps a
// replaced number from being copied as the marker's value.
JsonValue Reader::Copy(const element& e) const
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

// Sorts the value by kind and reports no fault itself. What is neither null, a signed integer nor
// an object is kept as a description of what was found, which the constructor of QELSentence can
// put in its error.
NextValue Reader::Next(const element& e)
{
    switch (e.type())
    {
    case element_type::NULL_VALUE:
        return NextValue();
    case element_type::INT64:
        // Not limited to 32 bits here: 3000000000 is read, and refused only when a QELSentence is
        // built from it.
        return NextValue::Integer(e.get_int64().value_unsafe());
    case element_type::UINT64:
        // simdjson calls an integer unsigned only when it is above 9223372036854775807, so
        // whatever comes here is too large for a signed index.
        return NextValue::Other("the integer " + std::to_string(e.get_uint64().value_unsafe()) +
                                ", which does not fit in 64 signed bits");
    case element_type::OBJECT: {
        // As next objects are written, every member an index: kept in the store, whole.
        const simdjson::dom::object members = ObjectOf(e);
        // {"a": 3, "b": 5} is all indices and goes into the store. In {"a": 3, "b": null} one
        // member is not, so the whole object is copied to the heap as a JsonValue. An empty object
        // counts as all indices.
        bool indices = true;
        for (simdjson::dom::key_value_pair member : members)
            indices = indices && member.value.type() == element_type::INT64;
        if (!indices)
            return NextValue::Object(std::make_shared<const JsonValue>(Copy(e)));
        using Members = NextValue::IndexMembers;
        // The list object itself lies in the store's memory, not just its elements, so it must not
        // be deleted and is valid only as long as the store.
        auto* kept = new (Store()->Allocate(sizeof(Members), alignof(Members))) Members(Store());
        // Reserved for the same reason as in PhraseList: growing would move the names out of the
        // store.
        kept->reserve(members.size());
        for (simdjson::dom::key_value_pair member : members)
        {
            auto& [name, index] = kept->emplace_back();
            name.SetStored(Store()->Keep(member.key));
            index = member.value.get_int64().value_unsafe();
        }
        // Comes after the last emplace_back, which would have ended the mark.
        kept->DropWhole();
        return NextValue::Indices(kept);
    }
    default:
        return NextValue::Other(KindOf(e));
    }
}

// Fills a sentence that already stands in the dialogue. The phrases are required, with null
// counting as missing, while `next` and `opinion` may be left out.
void Reader::ReadSentence(const element& e, const PathNode& at, Sentence& s)
{
    using M = SentenceMember;
    Members<M> m(ObjectOf(e));
    if (m.Has(M::Sentence))
    {
        // Moved, not copied: a copy would put the phrases on the heap and lose the mark that
        // ReadDialogue looks for.
        if (auto phrases = PhraseList(m.Value(M::Sentence), m.PathOf(at, M::Sentence), 0))
            s.sentence = std::move(*phrases);
    }
    else
        Missing(at, MemberName(M::Sentence), "an array of phrases");
    if (m.Present(M::Next))
        s.next = Next(m.Value(M::Next));
    if (m.Present(M::Opinion))
        s.opinion = Bool(m.Value(M::Opinion), m.PathOf(at, M::Opinion));
}

// Fills the vocabulary by symbol name. An entry that is not an object is reported and gets no
// symbol, unlike a stray phrase or sentence, because nothing here depends on an entry's position.
void Reader::ReadVocabulary(const element& e, const PathNode& at, SymbolMap& vocabulary)
{
    if (!IsObject(e, at, "an object of symbols"))
        return;
    using M = SymbolMember;
    simdjson::dom::object entries = ObjectOf(e);
    // Replaced before anything is added, so that the map works with the store from its first
    // entry.
    vocabulary = SymbolMap(Store());
    vocabulary.Reserve(entries.size());
    for (simdjson::dom::key_value_pair entry : entries)
    {
        PathNode here = at.Member(entry.key);
        if (!IsObject(entry.value, here, "a symbol object"))
            continue;
        Members<M> m(ObjectOf(entry.value));
        // Filled in place: a moved symbol would copy its strings out of the text store.
        Symbol& symbol = vocabulary.Slot(std::string(entry.key));
        OptionalString(m, M::SymbolUri, symbol.symbolUri, here);
        OptionalString(m, M::SymbolId, symbol.symbolId, here);
    }
    vocabulary.DropWhole();
}

// Reads one conversation together with all it contains. When collecting, a missing or faulty
// member does not stop it, so one read can report several faults and still returns a conversation,
// perhaps with empty parts.
std::shared_ptr<Conversation> Reader::ReadConversation(const element& e, const PathNode& at,
                                                       bool nameRequired)
{
    using M = ConversationMember;
    Members<M> m(ObjectOf(e));
    auto c = std::make_shared<Conversation>();
    // Called for its effect alone: the store has to exist before the next line shares it.
    Store();
    // The conversation's lists and strings refer to memory in the store, so it has to keep the
    // store alive.
    c->store = _store;
    c->sourceFile = _file;
    // Kept as text for messages about faults found later, when the path nodes are gone.
    c->sourcePath = Render(&at);
    OptionalString(m, M::Name, c->name, at);
    // A null name counts as missing when one is required. A name of the wrong type was reported
    // just above and is not reported again, since Has is true for it.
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

// Reads the sentences in file order, each into its place in the list. A value that is not an array
// leaves the dialogue as it was.
void Reader::ReadDialogue(const element& e, const PathNode& at, SentenceVector& dialogue)
{
    if (e.type() != element_type::ARRAY)
    {
        Fail(at, "expected an array of sentences, got " + KindOf(e));
        return;
    }
    simdjson::dom::array items = ArrayOf(e);
    // The list gets its store before reserve, which allocates from whatever the list was made
    // with.
    dialogue = SentenceVector(Store());
    dialogue.reserve(items.size());
    size_t i = 0;
    // Becomes false with the first sentence that may own something on the heap. A sentence without
    // storage for phrases does not count as one: its list was never marked, but it has nothing to
    // free.
    bool whole = true;
    for (element item : items)
    {
        PathNode here = at.Element(i++);
        // A stray element, when collecting, stays as an empty sentence: `next` indices and the
        // paths of later messages count positions in the file.
        Sentence& s = dialogue.emplace_back();
        if (IsObject(item, here, "a sentence object"))
            ReadSentence(item, here, s);
        // A next object of other members than indices is kept on the heap, apart from the store.
        whole = whole && s.next.InStoreOnly() && (s.sentence.DroppedWhole() || s.sentence.capacity() == 0);
    }
    if (whole)
        dialogue.DropWhole();
}

// Reads one topic record. `parents` has to be there and not null, though it may be an empty array;
// `children` may be absent or null and then has no value.
Content Reader::ReadContent(const element& e, const PathNode& at)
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
        // Has ruled out null, but a value that is no array still gives no list. It has been
        // reported by then, and `parents` stays as it was.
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
std::vector<element> Reader::ElementsOf(const element& root, std::string_view what)
{
    if (root.type() != element_type::ARRAY)
    {
        // Nothing of the file can be used, whatever the mode.
        throw ContentError(_file, "", "expected an array of " + std::string(what) + ", got " + KindOf(root));
    }
    simdjson::dom::array items = ArrayOf(root);
    // The elements are small handles into the parsed document: cheap to copy, but of use only
    // while the parser keeps that document.
    std::vector<element> elements;
    elements.reserve(items.size());
    for (element item : items)
        elements.push_back(item);
    return elements;
}

// The same reader reporting into `problems` (throwing when null).
Reader Reader::WithProblems(std::vector<ContentError>* problems) const
{
    // The copy takes over the marker as it stands, so it has to be made after Parse; an earlier
    // one would take a replaced number for an ordinary double.
    Reader copy = *this;
    copy._problems = problems;
    return copy;
}

} // namespace QEL::ContentReading

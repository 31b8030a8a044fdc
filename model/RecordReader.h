#pragma once

#include "model/Content.h"
#include "model/ContentError.h"
#include "model/Conversation.h"
#include "model/JsonPath.h"

#include <simdjson.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The records read from parsed JSON: conversations (their vocabulary, dialogue, sentences and
// phrases) and topic-tree entries, each member found by name and each problem reported at its path.
namespace QEL::ContentReading
{

using element = simdjson::dom::element;

// By value: the results simdjson hands out are temporaries, and a range-for over a reference into
// one would outlive it.
inline simdjson::dom::array ArrayOf(const element& e)
{
    simdjson::dom::array a = e.get_array().value_unsafe();
    return a;
}

inline simdjson::dom::object ObjectOf(const element& e)
{
    simdjson::dom::object o = e.get_object().value_unsafe();
    return o;
}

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

    // After a failed parse (memory ran out inside it, say) nothing of the parser is trusted again.
    void Reset()
    {
        parser = simdjson::dom::parser();
        text.reset();
        capacity = 0;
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

template <typename E> class Members;

class Reader
{
public:
    Reader(const std::string& file, std::vector<ContentError>* problems) : _file(file), _problems(problems) {}

    void Fail(const PathNode& at, std::string detail);

    element Parse(std::string_view json, ParseBuffers& buffers);

    // Checks that an object element stands where one is required; reports it otherwise.
    bool IsObject(const element& e, const PathNode& at, std::string_view what)
    {
        if (e.type() == simdjson::dom::element_type::OBJECT) [[likely]]
            return true;
        NotAnObject(e, at, what);
        return false;
    }

    std::shared_ptr<Conversation> ReadConversation(const element& e, const PathNode& at, bool nameRequired);

    Content ReadContent(const element& e, const PathNode& at);

    // The elements of the top-level array.
    std::vector<element> ElementsOf(const element& root, std::string_view what);

    // The same reader reporting into `problems` (throwing when null).
    Reader WithProblems(std::vector<ContentError>* problems) const;

    // The store that the strings and lists of the conversations read from now on go to; each of
    // those conversations holds it.
    void StoreIn(std::shared_ptr<RecordStore> store) { _store = std::move(store); }
    // Done with the store: what it holds may now be shared between threads.
    void SealStore()
    {
        if (_store)
            _store->Seal();
    }

private:
    JsonValue::Type TypeOf(const element& e) const;

    std::string KindOf(const element& e) const { return std::string(JsonValue::KindName(TypeOf(e))); }

    // The string member `m` of an object into its field, when the object has that member.
    template <typename E>
    void OptionalString(const Members<E>& m, E member, std::optional<std::string>& field, const PathNode& at);

    // Into the field itself, saving a temporary for each of the many strings of a file.
    void String(std::optional<std::string>& field, const element& e, const PathNode& at);
    void String(RecordString& field, const element& e, const PathNode& at);
    template <typename E>
    void OptionalString(const Members<E>& m, E member, RecordString& field, const PathNode& at);

    std::optional<bool> Bool(const element& e, const PathNode& at);

    std::optional<std::vector<std::string>> StringList(const element& e, const PathNode& at);

    void NotAnObject(const element& e, const PathNode& at, std::string_view what);

    void Missing(const PathNode& at, std::string_view member, std::string_view what);

    std::optional<PhraseVector> PhraseList(const element& e, const PathNode& at, int depth);

    // Fills `p` in place: phrases are large, and most of the file is phrases.
    void ReadPhrase(const element& e, const PathNode& at, int depth, Phrase& p);

    JsonValue Copy(const element& e) const;

    NextValue Next(const element& e);

    // Fills `s` in place.
    void ReadSentence(const element& e, const PathNode& at, Sentence& s);

    void ReadVocabulary(const element& e, const PathNode& at, SymbolMap& vocabulary);

    void ReadDialogue(const element& e, const PathNode& at, SentenceVector& dialogue);

    RecordStore* Store()
    {
        if (!_store)
            _store = std::make_shared<RecordStore>();
        return _store.get();
    }

    const std::string& _file;
    std::vector<ContentError>* _problems;
    // Set when the text was read with its numbers too large for 64 bits replaced by this value.
    std::optional<double> _tooLargeMarker;
    std::shared_ptr<RecordStore>
        _store; // where strings and lists of records go; made on first use when unset
};

} // namespace QEL::ContentReading

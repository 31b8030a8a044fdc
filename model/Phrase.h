#pragma once

#include "model/RecordList.h"
#include "model/RecordStore.h"
#include "model/RecordString.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace QEL
{

class Phrase;

// A list of phrases: a sentence's, or a phrase's options.
using PhraseVector = RecordList<Phrase>;

// A phrase's options, or none, in one pointer: most phrases have no options, and phrases are most of
// the records. Reads like the optional list it stands for. The list itself lives where its storage
// does: in the record store for a list read from a file, on the heap otherwise.
class PhraseOptions
{
public:
    PhraseOptions() = default;
    PhraseOptions(std::nullopt_t) {}
    PhraseOptions(std::vector<Phrase> list);
    PhraseOptions(std::optional<std::vector<Phrase>> list);
    PhraseOptions(const PhraseOptions& other);
    // A move out of a record copies a list kept in its store, as a moved record string owns its
    // characters: a phrase taken out of a record keeps nothing of the store.
    PhraseOptions(PhraseOptions&& other);
    PhraseOptions& operator=(const PhraseOptions& other);
    PhraseOptions& operator=(PhraseOptions&& other);
    ~PhraseOptions() { reset(); }

    bool has_value() const { return _list != 0; }
    explicit operator bool() const { return has_value(); }
    // Only for present options.
    PhraseVector& operator*() { return *List(); }
    const PhraseVector& operator*() const { return *List(); }
    PhraseVector* operator->() { return List(); }
    const PhraseVector* operator->() const { return List(); }
    // A copy of the options, or `absent`.
    std::vector<Phrase> value_or(std::vector<Phrase> absent) const;
    // Present and empty.
    PhraseVector& emplace();
    // Present, holding `list` where its storage is: in its store for a list read from a file (an
    // assignment would take it out of the store, as moves out of records do).
    void Assign(PhraseVector list) { Hold(std::move(list)); }
    void reset() noexcept;

private:
    static constexpr uintptr_t InStore = 1; // the list itself is in a record store, not on the heap

    void Hold(PhraseVector&& list);
    PhraseVector* List() const { return reinterpret_cast<PhraseVector*>(_list & ~InStore); }

    uintptr_t _list = 0; // the list, and InStore
};

// One phrase of a sentence, or one option of a phrase, as the content files give it.
// Plain data; absent members stay absent.
class Phrase
{
public:
    Phrase(); // every member absent
    RecordString text;
    RecordString symbolId;
    RecordString type;
    std::optional<bool> correct;  // only a present true counts as correct
    PhraseOptions choices;        // present: a choice phrase
    PhraseOptions multipleChoice; // present: a multiple-choice phrase
};

// Defined apart from the class so that making a phrase does not first zero all of it.
inline Phrase::Phrase() = default;

inline void PhraseOptions::Hold(PhraseVector&& list)
{
    reset();
    if (RecordStore* store = list.Store())
    {
        void* at = store->Allocate(sizeof(PhraseVector), alignof(PhraseVector));
        _list = reinterpret_cast<uintptr_t>(new (at) PhraseVector(std::move(list))) | InStore;
    }
    else
        _list = reinterpret_cast<uintptr_t>(new PhraseVector(std::move(list)));
}

inline void PhraseOptions::reset() noexcept
{
    if (_list == 0)
        return;
    if (_list & InStore)
        List()->~PhraseVector(); // its memory is the store's
    else
        delete List();
    _list = 0;
}

inline PhraseOptions::PhraseOptions(std::vector<Phrase> list)
{
    Hold(PhraseVector(std::move(list)));
}

inline PhraseOptions::PhraseOptions(std::optional<std::vector<Phrase>> list)
{
    if (list)
        *this = PhraseOptions(std::move(*list));
}

inline PhraseOptions::PhraseOptions(const PhraseOptions& other)
{
    if (other._list)
        _list = reinterpret_cast<uintptr_t>(new PhraseVector(*other.List()));
}

inline PhraseOptions& PhraseOptions::operator=(const PhraseOptions& other)
{
    if (this != &other)
        *this = PhraseOptions(other);
    return *this;
}

inline PhraseOptions::PhraseOptions(PhraseOptions&& other)
{
    if (other._list & InStore)
        _list = reinterpret_cast<uintptr_t>(new PhraseVector(*other.List()));
    else
    {
        _list = other._list;
        other._list = 0;
    }
}

inline PhraseOptions& PhraseOptions::operator=(PhraseOptions&& other)
{
    if (this != &other)
    {
        PhraseOptions taken(std::move(other));
        reset();
        _list = taken._list;
        taken._list = 0;
    }
    return *this;
}

inline std::vector<Phrase> PhraseOptions::value_or(std::vector<Phrase> absent) const
{
    return _list ? List()->ToVector() : absent;
}

inline PhraseVector& PhraseOptions::emplace()
{
    reset();
    _list = reinterpret_cast<uintptr_t>(new PhraseVector());
    return *List();
}

} // namespace QEL

#pragma once

#include "model/RecordString.h"

#include <memory>
#include <optional>
#include <vector>

namespace QEL
{

class Phrase;

// A phrase's options, or none, in one pointer: most phrases have no options, and phrases are most of
// the records. Reads like the optional list it stands for.
class PhraseOptions
{
public:
    PhraseOptions() = default;
    PhraseOptions(std::nullopt_t) {}
    PhraseOptions(std::vector<Phrase> list);
    PhraseOptions(std::optional<std::vector<Phrase>> list);
    PhraseOptions(const PhraseOptions& other);
    PhraseOptions(PhraseOptions&& other) noexcept = default;
    PhraseOptions& operator=(const PhraseOptions& other);
    PhraseOptions& operator=(PhraseOptions&& other) noexcept = default;
    ~PhraseOptions();

    bool has_value() const { return _list != nullptr; }
    explicit operator bool() const { return has_value(); }
    // Only for present options.
    std::vector<Phrase>& operator*() { return *_list; }
    const std::vector<Phrase>& operator*() const { return *_list; }
    std::vector<Phrase>* operator->() { return _list.get(); }
    const std::vector<Phrase>* operator->() const { return _list.get(); }
    // A copy of the options, or `absent`.
    std::vector<Phrase> value_or(std::vector<Phrase> absent) const;
    // Present and empty.
    std::vector<Phrase>& emplace();
    void reset() { _list.reset(); }

private:
    std::unique_ptr<std::vector<Phrase>> _list;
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

inline PhraseOptions::PhraseOptions(std::vector<Phrase> list)
    : _list(std::make_unique<std::vector<Phrase>>(std::move(list)))
{
}

inline PhraseOptions::PhraseOptions(std::optional<std::vector<Phrase>> list)
{
    if (list)
        _list = std::make_unique<std::vector<Phrase>>(std::move(*list));
}

inline PhraseOptions::PhraseOptions(const PhraseOptions& other)
{
    if (other._list)
        _list = std::make_unique<std::vector<Phrase>>(*other._list);
}

inline PhraseOptions& PhraseOptions::operator=(const PhraseOptions& other)
{
    if (this != &other)
        _list = other._list ? std::make_unique<std::vector<Phrase>>(*other._list) : nullptr;
    return *this;
}

inline PhraseOptions::~PhraseOptions() = default;

inline std::vector<Phrase> PhraseOptions::value_or(std::vector<Phrase> absent) const
{
    return _list ? *_list : absent;
}

inline std::vector<Phrase>& PhraseOptions::emplace()
{
    _list = std::make_unique<std::vector<Phrase>>();
    return *_list;
}

} // namespace QEL

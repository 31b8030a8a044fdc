/*
 * Turns conversations and topic entries into indented JSON text and splices such texts into the
 * end of an existing array. The small helpers build values from the inside out, each returning
 * text without its own leading indent, since whoever places the value knows where it goes. The
 * depth passed along is the level at which a value's closing bracket stands. Records are written
 * at depth 1, which fits the two spaces that the append step puts before each item. Appending
 * copies the existing text instead of parsing it, so its formatting survives.
 */
#include "tools/RecordJson.h"

#include "media/QELHelper.h"

namespace QEL
{

namespace
{

std::string Quoted(std::string_view text)
{
    // Member names pass through here too, since vocabulary keys come from the content and may need
    // escaping.
    return "\"" + QELHelper::JsonEscape(text) + "\"";
}

std::string Indent(int depth)
{
    return std::string(static_cast<size_t>(depth) * 2, ' ');
}

// Members of one object, each on its own line.
class ObjectText
{
public:
    explicit ObjectText(int depth) : _depth(depth) {}

    // Takes finished JSON and inserts it as it is. A std::string argument selects this overload
    // and an optional one the next, so plain text passed as a std::string would end up without
    // quotes.
    void Add(std::string_view name, const std::string& valueText)
    {
        // Empty text means no member yet, so the first call opens the brace and later ones put a
        // comma first. At depth 1 members get four spaces and the closing brace two.
        _text += (_text.empty() ? "{\n" : ",\n") + Indent(_depth + 1) + Quoted(name) + ": " + valueText;
    }
    void Add(std::string_view name, const std::optional<std::string>& value)
    {
        if (value)
            Add(name, Quoted(*value));
    }
    std::string Close() const { return _text.empty() ? "{}" : _text + "\n" + Indent(_depth) + "}"; }

private:
    int _depth;
    std::string _text;
};

// The writer receives the depth its element stands at, one more than the list's own, so nested
// values line up.
template <typename List, typename F> std::string ListText(const List& items, int depth, F write)
{
    if (items.empty())
        return "[]";
    std::string text = "[";
    for (size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "\n" : ",\n") + Indent(depth + 1) + write(items[i], depth + 1);
    return text + "\n" + Indent(depth) + "]";
}

std::string PhraseText(const Phrase& phrase, int depth)
{
    ObjectText o(depth);
    o.Add("text", phrase.text);
    o.Add("symbolId", phrase.symbolId);
    o.Add("type", phrase.type);
    // A false is written out, unlike an absent value. The explicit std::string is needed because a
    // bare literal converts equally well to both Add overloads and would not compile.
    if (phrase.correct)
        o.Add("correct", std::string(*phrase.correct ? "true" : "false"));
    // Choices are phrases themselves, so this recurses through ListText; it ends at phrases
    // without choices.
    if (phrase.choices)
        o.Add("choices", ListText(*phrase.choices, depth + 1, PhraseText));
    if (phrase.multipleChoice)
        o.Add("multipleChoice", ListText(*phrase.multipleChoice, depth + 1, PhraseText));
    return o.Close();
}

// Only the kinds of `next` that tools write: an index, or an object of indices.
std::string NextText(const NextValue& next, int depth)
{
    if (next.IsInteger())
        return std::to_string(next.AsInteger());
    ObjectText o(depth);
    const std::shared_ptr<const JsonValue> object = next.AsObject();
    for (size_t i = 0; i < object->Size(); ++i)
        o.Add(object->Name(i), std::to_string(object->At(i).AsInt64()));
    return o.Close();
}

std::string SentenceText(const Sentence& sentence, int depth)
{
    ObjectText o(depth);
    o.Add("sentence", ListText(sentence.sentence, depth + 1, PhraseText));
    // This test also guards NextText, which takes whatever is no integer for an object and
    // dereferences it.
    if (sentence.next.IsInteger() || sentence.next.IsObject())
        o.Add("next", NextText(sentence.next, depth + 1));
    if (sentence.opinion)
        o.Add("opinion", std::string(*sentence.opinion ? "true" : "false"));
    return o.Close();
}

std::string StringsText(const std::vector<std::string>& strings, int depth)
{
    return ListText(strings, depth, [](const std::string& s, int) { return Quoted(s); });
}

} // namespace

std::string RecordJson::Write(const Conversation& c)
{
    ObjectText o(1);
    o.Add("name", c.name);
    o.Add("ownerId", c.ownerId);
    o.Add("imageUri", c.imageUri);
    if (c.categories)
        o.Add("categories", StringsText(*c.categories, 2));
    o.Add("level", c.level);
    ObjectText vocabulary(2);
    for (const auto& [key, symbol] : c.vocabulary)
    {
        ObjectText s(3);
        s.Add("symbolId", symbol.symbolId);
        s.Add("symbolUri", symbol.symbolUri);
        vocabulary.Add(key, s.Close());
    }
    // Vocabulary and dialogue are written even when empty, as {} and [], while unset optional
    // fields are left out.
    o.Add("vocabulary", vocabulary.Close());
    o.Add("dialogue", ListText(c.dialogue, 2, SentenceText));
    return o.Close();
}

std::string RecordJson::Write(const Content& e)
{
    ObjectText o(1);
    o.Add("name", e.name);
    o.Add("image", e.image);
    o.Add("type", e.type);
    o.Add("nid", e.nid);
    o.Add("id", e.id);
    o.Add("parents", StringsText(e.parents, 2));
    if (e.children)
        o.Add("children", StringsText(*e.children, 2));
    return o.Close();
}

std::optional<std::string> RecordJson::AppendToArray(const std::optional<std::string>& existing,
                                                     bool existingIsEmpty,
                                                     const std::vector<std::string>& items)
{
    std::string text;
    // This sink accepts every piece, so a false result can only mean that the existing text does
    // not end as an array.
    const bool whole = AppendToArray(
        existing, existingIsEmpty, items.size(), [&](size_t i) { return items[i]; },
        [&](std::string_view piece) {
            text += piece;
            return true;
        });
    if (!whole)
        return std::nullopt;
    return text;
}

// Items are made and written one at a time, so the caller need not hold all their texts at once.
// The shape of the existing text is checked before the first write; a false from the sink may come
// after some pieces have gone out.
bool RecordJson::AppendToArray(const std::optional<std::string>& existing, bool existingIsEmpty, size_t count,
                               const std::function<std::string(size_t)>& item,
                               const std::function<bool(std::string_view)>& write)
{
    auto items = [&](std::string_view first) {
        for (size_t i = 0; i < count; ++i)
            if (!write(i == 0 ? first : ",\n  ") || !write(item(i)))
                return false;
        return true;
    };
    // Two items A and B give "[\n  A,\n  B\n]\n".
    if (!existing)
        return write("[\n") && items("  ") && write("\n]\n");
    // Only the end of the text is examined. That it is an array, and whether it is empty, the
    // caller must already know.
    const size_t close = existing->find_last_not_of(" \t\r\n");
    if (close == std::string::npos || (*existing)[close] != ']')
        return false;
    const std::string_view text = *existing;
    if (count == 0)
        return write(text);
    // After the last element (or the "["), so that the comma follows it as one would write it.
    const size_t last = close == 0 ? 0 : existing->find_last_not_of(" \t\r\n", close - 1);
    if (last == std::string::npos)
        return false;
    // Appending B to "[\n  A\n]\n" writes "[\n  A", ",\n  B", "\n" and "]\n", so whatever followed
    // the bracket is kept. For "[]" no comma is written: "[", "\n  B", "\n", "]".
    return write(text.substr(0, last + 1)) && items(existingIsEmpty ? "\n  " : ",\n  ") && write("\n") &&
           write(text.substr(close));
}

} // namespace QEL

/*
 * Turns the settings JSON into a PlaySettings and back, both through one table of per-setting
 * rules bound by reference to the fields of one PlaySettings. Read loads the file and hands its
 * text to Parse, which starts from the defaults and lets each member found in the object overwrite
 * its field if the rule accepts the value. A refused value leaves its field alone and adds one
 * problem, so one bad setting does not cost the others. ToJson builds the same table over a copy
 * and prints the value text that each rule captured when it was made.
 */
#include "model/PlaySettings.h"

#include "model/ContentReader.h"

#include <simdjson.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

namespace QEL
{

namespace
{

using simdjson::dom::element;
using simdjson::dom::element_type;

std::string KindOf(const element& e)
{
    switch (e.type())
    {
    case element_type::ARRAY:
        return "a list";
    case element_type::OBJECT:
        return "an object";
    case element_type::INT64:
    case element_type::UINT64:
        return "an integer";
    case element_type::DOUBLE:
        return "a number";
    case element_type::STRING:
        return "a string";
    case element_type::BOOL:
        return "a boolean";
    case element_type::NULL_VALUE:
        return "null";
    }
    return "a value";
}

// Integers and fractions both come back as double, so a setting in seconds may be written 5 or
// 5.0. Nothing is returned for a value that is not a number.
std::optional<double> NumberOf(const element& e)
{
    switch (e.type())
    {
    case element_type::INT64:
        return static_cast<double>(e.get_int64().value_unsafe());
    case element_type::UINT64:
        return static_cast<double>(e.get_uint64().value_unsafe());
    case element_type::DOUBLE:
        return e.get_double().value_unsafe();
    default:
        return std::nullopt;
    }
}

// Stream formatting drops trailing zeros: 600.0 shows as 600 and 0.5 as 0.5. ToJson writes this
// text as well, so a float of 5 is written as the integer 5, which NumberOf accepts on the way
// back.
std::string Shown(double d)
{
    std::ostringstream out;
    out << d;
    return out.str();
}

// A text as a JSON string: quotes and backslashes escaped, control characters left out.
std::string JsonText(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        // Without the cast, where char is signed, the bytes of non-ASCII UTF-8 would be negative
        // and dropped as control characters.
        if (static_cast<unsigned char>(c) >= 0x20)
            out += c;
    }
    return out + "\"";
}

// One member's reading rule: takes the value or says what was expected instead.
struct Member
{
    const char* name;
    std::function<std::optional<std::string>(const element&)> take; // the complaint, or nothing
    // Taken from the field when the rule is made and not updated by a later take: the default in
    // Parse, the current value in ToJson.
    std::string fallback;                                           // the default, as shown
};

// The rule keeps a reference to the field, here as in the makers below, so it must not outlive the
// settings object it was made for.
Member Flag(const char* name, bool& field)
{
    return {name,
            [&field](const element& e) -> std::optional<std::string> {
                if (e.type() != element_type::BOOL)
                    return "expected true or false, got " + KindOf(e);
                field = e.get_bool().value_unsafe();
                return std::nullopt;
            },
            field ? "true" : "false"};
}

// The maximum comes before the optional minimum, the reverse of Scale and Whole: scanInterval's
// 30.0, 0.5 means 0.5 to 30.
Member Seconds(const char* name, float& field, double max, double min = 0.0)
{
    return {name,
            [&field, max, min](const element& e) -> std::optional<std::string> {
                const std::optional<double> d = NumberOf(e);
                if (!d)
                    return "expected a number of seconds, got " + KindOf(e);
                // Both ends are allowed. A holdTime of 12 gives "expected seconds from 0 to 10,
                // got 12", to which Parse adds "; the default 0 is used".
                if (!(*d >= min && *d <= max))
                    return "expected seconds from " + Shown(min) + " to " + Shown(max) + ", got " + Shown(*d);
                field = static_cast<float>(*d);
                return std::nullopt;
            },
            Shown(field)};
}

Member Scale(const char* name, float& field, double min, double max)
{
    return {name,
            [&field, min, max](const element& e) -> std::optional<std::string> {
                const std::optional<double> d = NumberOf(e);
                if (!d)
                    return "expected a number, got " + KindOf(e);
                if (!(*d >= min && *d <= max))
                    return "expected a number from " + Shown(min) + " to " + Shown(max) + ", got " +
                           Shown(*d);
                field = static_cast<float>(*d);
                return std::nullopt;
            },
            Shown(field)};
}

Member Whole(const char* name, int& field, int min, int max)
{
    return {name,
            [&field, min, max](const element& e) -> std::optional<std::string> {
                const std::optional<double> d = NumberOf(e);
                // The JSON type decides, not the value: 175 is accepted, but 175.0 is a double and
                // is refused.
                if (!d || e.type() == element_type::DOUBLE)
                    return "expected an integer, got " + KindOf(e);
                // Checked while still a double, so that a huge integer such as 5000000000 is
                // refused before the cast to int could overflow.
                if (*d < min || *d > max)
                    return "expected an integer from " + std::to_string(min) + " to " + std::to_string(max) +
                           ", got " + Shown(*d);
                field = static_cast<int>(*d);
                return std::nullopt;
            },
            std::to_string(field)};
}

Member Word(const char* name, std::string& field)
{
    return {name,
            [&field](const element& e) -> std::optional<std::string> {
                if (e.type() != element_type::STRING)
                    return "expected a string, got " + KindOf(e);
                const std::string_view s = e.get_string().value_unsafe();
                // The voice goes to espeak-ng as one argument: a name, never an option.
                if (s.empty() || s.front() == '-')
                    return "expected a voice name such as \"en\", got \"" + std::string(s) + "\"";
                // Copied, because the view points into the parser's memory, which goes when Parse
                // returns.
                field = std::string(s);
                return std::nullopt;
            },
            JsonText(field)};
}

// Every setting's reading rule over `s`, in the README's order: the one list of the settings, which
// both reading and writing them go by.
std::vector<Member> Members(PlaySettings& s)
{
    return {
        Flag("tapToPlace", s.tapToPlace),
        Flag("tapToSend", s.tapToSend),
        Seconds("hintDelay", s.hintDelay, 600.0),
        Seconds("holdTime", s.holdTime, 10.0),
        Seconds("ignoreRepeat", s.ignoreRepeat, 10.0),
        Flag("releaseActivates", s.releaseActivates),
        Flag("largeTargets", s.largeTargets),
        Flag("speakOnAttach", s.speakOnAttach),
        Flag("scan", s.scan),
        Seconds("scanInterval", s.scanInterval, 30.0, 0.5),
        Word("voice", s.voice),
        Whole("rate", s.rate, 80, 450),
        Whole("pitch", s.pitch, 0, 99),
        Flag("logSessions", s.logSessions),
        Flag("anonymizeLogs", s.anonymizeLogs),
        Flag("speakSentTwice", s.speakSentTwice),
        Flag("speakFocus", s.speakFocus),
        Seconds("exitHold", s.exitHold, 10.0),
        Seconds("backHold", s.backHold, 10.0),
        Scale("cardScale", s.cardScale, 0.75, 1.5),
        Scale("buttonScale", s.buttonScale, 1.0, 2.0),
        Scale("captionScale", s.captionScale, 1.0, 2.0),
        Flag("history", s.history),
        Flag("highContrast", s.highContrast),
        Flag("undo", s.undo),
    };
}

} // namespace

PlaySettings PlaySettings::Parse(std::string_view json, std::vector<ContentError>* problems)
{
    PlaySettings s;
    if (json.size() >= 3 && json.substr(0, 3) == "\xEF\xBB\xBF")
        json.remove_prefix(3);
    auto complain = [problems](std::string path, std::string detail) {
        if (problems != nullptr)
            problems->emplace_back(FileName, std::move(path), std::move(detail));
    };

    simdjson::dom::parser parser;
    // simdjson may read a little past the end of its input, so the text is copied into a buffer
    // with the padding it needs.
    const simdjson::padded_string text(json);
    element root;
    if (auto error = parser.parse(text).get(root))
    {
        complain("", std::string("not JSON (") + simdjson::error_message(error) +
                         "); every setting is the default");
        return s;
    }
    if (root.type() != element_type::OBJECT)
    {
        complain("", "expected an object, got " + KindOf(root) + "; every setting is the default");
        return s;
    }

    // Built before any value is taken, so that each fallback text is still the default.
    const std::vector<Member> members = Members(s);
    // Unknown members are left alone: a host may already write settings a later game reads.
    const simdjson::dom::object object = root.get_object().value_unsafe();
    for (auto [key, value] : object)
    {
        for (const Member& m : members)
        {
            // A null counts as a missing member: the field is kept and no problem is recorded.
            if (key != m.name || value.type() == element_type::NULL_VALUE)
                continue;
            if (std::optional<std::string> wrong = m.take(value))
                complain(m.name, *wrong + "; the default " + m.fallback + " is used");
        }
    }
    return s;
}

std::string PlaySettings::ToJson() const
{
    // Members needs fields it could write to, which a const method cannot give. Only the fallback
    // texts are used here, so the copy stays unchanged.
    PlaySettings copy = *this;
    std::string out = "{";
    for (const Member& m : Members(copy))
        out += std::string(out.size() > 1 ? "," : "") + "\"" + m.name + "\":" + m.fallback;
    return out + "}";
}

PlaySettings PlaySettings::Read(const std::string& profileFolder, std::vector<ContentError>* problems)
{
    const std::string path = profileFolder + "/" + FileName;
    std::error_code ec;
    // With an error code, exists does not throw; a failed check returns false and so gives the
    // defaults, like a missing file.
    if (!std::filesystem::exists(path, ec))
        return {};
    try
    {
        return Parse(ContentReader::ReadFile(path, MaxFileBytes), problems);
    }
    catch (const ContentError& e)
    {
        // Parse puts its own complaints into the list, so what is caught here comes from reading
        // the file. It becomes one more problem, and the game still gets its defaults.
        if (problems != nullptr)
            problems->push_back(e);
        return {};
    }
}

} // namespace QEL

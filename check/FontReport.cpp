#include "check/FontReport.h"

#include "model/ContentError.h"
#include "model/ContentReader.h"
#include "platform/base/Unicode.h"
#include "platform/graphics/FontTable.h"

#include <simdjson.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>

namespace QEL
{

namespace
{

bool IsDrawnMember(std::string_view key)
{
    // The size test must come first, since std::equal reads as many characters of the name as the
    // key has. Only the key is lowered, so "TEXT" matches but the names given here must be
    // lowercase.
    auto is = [&](std::string_view name) {
        return key.size() == name.size() &&
               std::equal(key.begin(), key.end(), name.begin(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    return is("text") || is("name");
}

// Characters that are never drawn as glyphs of their own: controls, joiners and selectors, spaces.
bool NeedsGlyph(char32_t cp)
{
    auto c = static_cast<UChar32>(cp);
    int8_t type = u_charType(c);
    return type != U_CONTROL_CHAR && type != U_FORMAT_CHAR && u_isUWhiteSpace(c) == 0 &&
           !Platform::FontTable::JoinsEmoji(cp);
}

class Walker
{
public:
    Walker(Platform::FontTable& fonts, FontReport& report) : _fonts(fonts), _report(report) {}

    // The element `index` of the file's top-level array.
    void WalkElement(const std::string& file, size_t index, simdjson::dom::element e)
    {
        _path.push_back({{}, index});
        Walk(file, e);
        _path.pop_back();
    }

    // Scalars fall through both branches, so a string directly in an array or under another member
    // is ignored. Each push onto the path is matched by a pop, leaving it empty for the next file.
    void Walk(const std::string& file, simdjson::dom::element e)
    {
        using simdjson::dom::element_type;
        if (e.type() == element_type::ARRAY)
        {
            size_t i = 0;
            simdjson::dom::array items = e.get_array().value_unsafe();
            for (simdjson::dom::element item : items)
            {
                _path.push_back({{}, i++});
                Walk(file, item);
                _path.pop_back();
            }
        }
        else if (e.type() == element_type::OBJECT)
        {
            simdjson::dom::object members = e.get_object().value_unsafe();
            for (auto [key, value] : members)
            {
                _path.push_back({key, 0});
                if (value.type() == element_type::STRING && IsDrawnMember(key))
                    Text(file, value.get_string().value_unsafe());
                else
                    Walk(file, value);
                _path.pop_back();
            }
        }
    }

private:
    // The JSON path is spelt out only for a report: most texts need none.
    struct Step
    {
        // Views memory of the parsed document, so a step must not outlive the parser.
        std::string_view key; // empty for an array index
        size_t index;
    };

    std::string PathText() const
    {
        std::string out;
        for (const Step& step : _path)
            if (step.key.empty())
                out += "[" + std::to_string(step.index) + "]";
            else
                out += (out.empty() ? "" : ".") + std::string(step.key);
        return out;
    }

    // The context is the script of the latest character that has one of its own, and it starts
    // afresh with each text.
    void Text(const std::string& file, std::string_view utf8)
    {
        std::u16string text = Platform::Unicode::ToUtf16(utf8);
        auto length = static_cast<int32_t>(text.size());
        std::string context = "Zyyy";
        for (int32_t i = 0; i < length;)
        {
            UChar32 c;
            U16_NEXT(text.data(), i, length, c);
            auto cp = static_cast<char32_t>(c);
            // Every font of the table has ASCII, the shipped one first.
            if (cp < 0x80)
            {
                // Setting bit 0x20 folds case: 'A' (0x41) becomes 0x61, while '@' and '[' become
                // 0x60 and 0x7B, just outside the range.
                if ((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z')
                    context = "Latn";
                if (context != "Latn" || _lastScript == "Latn")
                    continue;
            }
            std::string script = Platform::FontTable::ScriptOf(cp);
            // Common, inherited and unknown characters keep the context, so a combining mark or
            // shared punctuation is looked up under the script before it.
            if (script != "Zyyy" && script != "Zinh" && script != "Zzzz")
                context = script;
            if (!NeedsGlyph(cp))
                continue;
            int face = _fonts.FaceFor(cp, context);
            if (face < 0)
            {
                _report.missing.push_back({file, PathText(), cp});
                continue;
            }
            if (context == "Zyyy" || context == _lastScript)
                continue;
            // Reached only once a face was found: a script whose first character is missing is
            // listed later, with the font of its first drawable character.
            _lastScript = context;
            auto known = std::find_if(_report.scripts.begin(), _report.scripts.end(),
                                      [&](const FontReport::Script& s) { return s.tag == context; });
            if (known == _report.scripts.end())
                _report.scripts.push_back({context, _fonts.FaceName(face)});
        }
    }

    Platform::FontTable& _fonts;
    FontReport& _report;
    std::vector<Step> _path;
    std::string _lastScript; // the script last listed or found listed
};

// The texts of the elements of a top-level array, without their commas; false when `json` is not one
// array (brackets that do not pair up, an unclosed string, anything after the closing bracket). Each
// element is then parsed alone, so that a parse never holds more than one element: a parse of the
// whole file had taken eight times its size.
bool TopLevelElements(std::string_view json, std::vector<std::string_view>& elements)
{
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    size_t i = 0;
    while (i < json.size() && space(json[i]))
        ++i;
    if (i == json.size() || json[i] != '[')
        return false;
    size_t start = ++i;
    size_t depth = 0;
    bool any = false; // a non-space character since the last comma
    for (; i < json.size(); ++i)
    {
        const char c = json[i];
        if (c == '"')
        {
            for (++i; i < json.size() && json[i] != '"'; ++i)
                if (json[i] == '\\')
                    ++i;
            if (i >= json.size())
                return false;
            any = true;
        }
        else if (c == '[' || c == '{')
        {
            ++depth;
            any = true;
        }
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
        else if (c == ']' || c == ',')
        {
            if (depth == 0 && (c == ',' || any || !elements.empty()))
            {
                elements.push_back(json.substr(start, i - start));
                start = i + 1;
                any = false;
            }
            if (c == ']' && depth == 0)
            {
                for (++i; i < json.size(); ++i)
                    if (!space(json[i]))
                        return false;
                return true;
            }
        }
        else if (c == '}')
            return false;
        else if (!space(c))
            any = true;
    }
    return false;
}

void Merge(FontReport& into, FontReport&& from)
{
    for (FontReport::Script& script : from.scripts)
        if (std::none_of(into.scripts.begin(), into.scripts.end(),
                         [&](const FontReport::Script& s) { return s.tag == script.tag; }))
            into.scripts.push_back(std::move(script));
    for (FontReport::Missing& m : from.missing)
        into.missing.push_back(std::move(m));
}

} // namespace

FontReport FontReport::Of(const std::string& dataDir, const std::string& shippedFont)
{
    FontReport report;
    Platform::FontTable fonts(shippedFont, Platform::FontTable::SystemFolders());
    simdjson::dom::parser parser; // sized for the largest element parsed so far
    for (const char* file : {"convs.json", "convselectors.json", "topicsandconvs.json"})
    {
        std::filesystem::path path = std::filesystem::path(dataDir) / "content" / file;
        std::error_code error;
        if (!std::filesystem::exists(path, error))
            continue;
        // Through the content reader's own read, so that a file it refuses (a pipe, a device, more than
        // it may hold) is never taken in here either.
        std::string json;
        try
        {
            json = ContentReader::ReadFile(path.string());
        }
        catch (const ContentError& e)
        {
            report.unreadable.push_back(e.what());
            continue;
        }
        // A leading byte-order mark is allowed in content files; the parser does not take it.
        std::string_view view(json);
        if (view.starts_with("\xEF\xBB\xBF"))
            view.remove_prefix(3);
        // A file that is not JSON is skipped whole, so its findings are kept apart until it has parsed.
        FontReport ofFile;
        Walker walker(fonts, ofFile);
        std::vector<std::string_view> elements;
        bool parsed = true;
        if (TopLevelElements(view, elements))
        {
            for (size_t i = 0; i < elements.size() && parsed; ++i)
            {
                simdjson::dom::element element;
                parsed =
                    parser.parse(elements[i].data(), elements[i].size()).get(element) == simdjson::SUCCESS;
                if (parsed)
                    walker.WalkElement(file, i, element);
            }
        }
        else
        {
            simdjson::dom::element root;
            parsed = parser.parse(view.data(), view.size()).get(root) == simdjson::SUCCESS;
            if (parsed)
                walker.Walk(file, root);
        }
        if (parsed)
            Merge(report, std::move(ofFile));
    }
    return report;
}

std::string FontReport::CodePoint(char32_t cp)
{
    char buffer[16];
    // Four digits are a minimum: 0x41 gives "U+0041" and 0x1F600 gives "U+1F600".
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

int FontReport::Print(std::ostream& out) const
{
    for (const Script& s : scripts)
        out << s.tag << "  " << s.font << "\n";
    for (const Missing& m : missing)
        out << m.file << ": " << m.path << ": no font has " << CodePoint(m.codePoint) << "\n";
    for (const std::string& line : unreadable)
        out << line << "\n";
    return !unreadable.empty() ? 2 : missing.empty() ? 0 : 1;
}

} // namespace QEL

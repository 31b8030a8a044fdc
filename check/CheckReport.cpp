/*
 * Collects the problems that a check finds, drops repeats, and turns the list into an exit status,
 * text lines or a JSON array. The shorter ways of adding a problem end in the one Add that
 * compares it with those already kept, so the printed order is the order of discovery. SetPlace
 * fills in line and column afterwards by index, which works because nothing here removes or
 * reorders problems. Both printed forms pass content text through Shown.
 */
#include "check/CheckReport.h"

#include "platform/base/Utf8.h"

#include <cstdio>
#include <functional>
#include <ostream>
#include <string_view>

namespace QEL
{
namespace
{

// A message may quote bytes of a file that is not UTF-8 (the character a syntax error met): each byte
// of an ill-formed sequence is shown as \xHH, so that a report is UTF-8 whatever the file holds, and
// its JSON form says what its text says.
std::string Shown(std::string_view text)
{
    static const char* hex = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty())
    {
        const Platform::Utf8::Decoded d = Platform::Utf8::DecodeAt(text);
        if (d.valid)
            shown.append(text.substr(0, d.length));
        else
            for (size_t i = 0; i < d.length; ++i)
            {
                // Unsigned, so that a byte above 0x7F gives no negative index: 0xE9 becomes
                // hex[14] and hex[9], shown as \xe9.
                const auto b = static_cast<unsigned char>(text[i]);
                shown += "\\x";
                shown += hex[b >> 4];
                shown += hex[b & 15];
            }
        // Valid or not, what was decoded is dropped; the loop relies on a length of at least 1 to
        // end.
        text.remove_prefix(d.length);
    }
    return shown;
}

void JsonString(std::ostream& out, const std::string& text)
{
    // Shown comes first, so the backslash it writes is escaped below like any other: byte 0xE9 is
    // written as \\xe9, which a JSON parser reads back as the \xe9 of the text form.
    const std::string s = Shown(text);
    out << '"';
    for (char c : s)
    {
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            out << '\\' << c;
        else if (c == '\n')
            out << "\\n";
        else if (c == '\t')
            out << "\\t";
        else if (c == '\r')
            out << "\\r";
        else if (u < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out << escaped;
        }
        else
            out << c;
    }
    out << '"';
}

} // namespace

// The name is not part of the comparison: a finding repeated under another name is dropped, and
// the first one keeps its name.
void CheckReport::Add(ContentProblem problem)
{
    std::hash<std::string> hash;
    size_t key = hash(problem.file);
    // The hash only narrows the search; two different problems may share a key, so the fields
    // themselves are compared below.
    for (size_t h : {hash(problem.path), hash(problem.message), static_cast<size_t>(problem.severity)})
        key = key * 1000003u ^ h;
    auto [first, last] = _seen.equal_range(key);
    for (auto it = first; it != last; ++it)
    {
        const ContentProblem& known = _problems[it->second];
        if (known.severity == problem.severity && known.file == problem.file && known.path == problem.path &&
            known.message == problem.message)
            return;
    }
    // The size before the push is the index that the new problem is about to get.
    _seen.emplace(key, _problems.size());
    _problems.push_back(std::move(problem));
}

void CheckReport::Add(ContentProblem::Severity severity, const std::string& file, const std::string& path,
                      const std::optional<std::string>& name, const std::string& message)
{
    Add(ContentProblem{severity, file, path, name, message});
}

void CheckReport::AddUnreadable(const std::string& file, const std::string& message)
{
    _unreadable = true;
    Add(ContentProblem::Severity::Error, file, "", std::nullopt, message);
}

// An index past the end throws std::out_of_range.
void CheckReport::SetPlace(size_t i, size_t line, size_t column)
{
    _problems.at(i).line = line;
    _problems.at(i).column = column;
}

size_t CheckReport::Count(ContentProblem::Severity severity) const
{
    size_t n = 0;
    for (const ContentProblem& p : _problems)
    {
        if (p.severity == severity)
            ++n;
    }
    return n;
}

int CheckReport::ExitStatus() const
{
    // Tested before the errors are counted: AddUnreadable also adds an error, which would
    // otherwise give 1.
    if (_unreadable)
        return 2;
    return Count(ContentProblem::Severity::Error) > 0 ? 1 : 0;
}

std::string CheckReport::Line(const ContentProblem& p)
{
    std::string line = std::string(ContentProblem::SeverityName(p.severity)) + ": " + p.file;
    if (p.line > 0)
        line += ":" + std::to_string(p.line) + ":" + std::to_string(p.column);
    if (!p.path.empty())
        line += ": " + p.path;
    line += ": " + p.message;
    if (p.name)
        line += " (in \"" + *p.name + "\")";
    return Shown(line);
}

void CheckReport::PrintText(std::ostream& out) const
{
    for (const ContentProblem& p : _problems)
        out << Line(p) << '\n';
}

void CheckReport::PrintJson(std::ostream& out) const
{
    out << '[';
    bool first = true;
    for (const ContentProblem& p : _problems)
    {
        out << (first ? "\n  " : ",\n  ") << "{\"severity\": \"" << ContentProblem::SeverityName(p.severity)
            << "\", \"file\": ";
        JsonString(out, p.file);
        if (p.line > 0)
            out << ", \"line\": " << p.line << ", \"column\": " << p.column;
        else
            out << ", \"line\": null, \"column\": null";
        out << ", \"path\": ";
        JsonString(out, p.path);
        out << ", \"name\": ";
        if (p.name)
            JsonString(out, *p.name);
        else
            out << "null";
        out << ", \"message\": ";
        JsonString(out, p.message);
        out << '}';
        first = false;
    }
    // An empty report prints as [] on one line.
    out << (first ? "]\n" : "\n]\n");
}

} // namespace QEL

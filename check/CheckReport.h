#pragma once

#include "check/ContentProblem.h"

#include <deque>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

namespace QEL
{

// What a check of a data folder found, in the order it was found. The same finding reached along two
// ways (a sentence met from two pickers) is kept once.
class CheckReport
{
public:
    void Add(ContentProblem problem);
    void Add(ContentProblem::Severity severity, const std::string& file, const std::string& path,
             const std::optional<std::string>& name, const std::string& message);
    // A folder or file that could not be read at all: reported as an error, and the exit status says so.
    void AddUnreadable(const std::string& file, const std::string& message);

    const std::deque<ContentProblem>& Problems() const { return _problems; }
    size_t Count(ContentProblem::Severity severity) const;
    bool HasUnreadable() const { return _unreadable; }

    // 0: no errors (warnings and notes allowed); 1: errors; 2: something could not be read at all.
    int ExitStatus() const;

    // One line per problem: "error: FILE: PATH: message (in "NAME")".
    void PrintText(std::ostream& out) const;
    // A JSON array of {"severity", "file", "path", "name", "message"}; name is null when absent.
    void PrintJson(std::ostream& out) const;

    static std::string Line(const ContentProblem& p);

private:
    std::deque<ContentProblem> _problems; // a deque: a large report grows without being copied
    // Hash of (severity, file, path, message) to the problems with it: a large report is not held twice.
    std::unordered_multimap<size_t, size_t> _seen;
    bool _unreadable = false;
};

} // namespace QEL

#pragma once

#include <stdexcept>
#include <string>

namespace QEL
{

// A problem in a content file, told the way an author can act on it: the file, the JSON path inside it
// and what was expected and found ("convs.json: [3].dialogue[2].next: expected an integer, ...").
// Raised where the problem is met; the operation that meets it ends there.
class ContentError : public std::runtime_error
{
public:
    ContentError(std::string file, std::string path, std::string detail);

    const std::string& File() const { return _file; }
    const std::string& Path() const { return _path; } // "" when the problem concerns the whole file
    const std::string& Detail() const { return _detail; }

private:
    std::string _file;
    std::string _path;
    std::string _detail;
};

} // namespace QEL

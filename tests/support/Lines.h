#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace QEL::Testing
{

// The lines of a text file (a message log, a recording), none when it cannot be read.
inline std::vector<std::string> ReadLines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace QEL::Testing

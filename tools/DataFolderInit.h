#pragma once

#include <iosfwd>
#include <string>

namespace QEL
{

// `qel-content init DIR`: a minimal data folder for an author to change: one topic, one conversation
// with a question, the two pickers, a settings file with every default, and the pictures these name
// taken from the demo's set (their cards show text alone where the demo is not at hand).
class DataFolderInit
{
public:
    static constexpr const char* ConversationName = "My first conversation 1";

    // Exit statuses: 0 written; 1 a file could not be written; 2 DIR already holds content, which is
    // never overwritten. `demoDir` holds the demo's images/.
    static int Write(const std::string& dir, const std::string& demoDir, std::ostream& out,
                     std::ostream& err);
};

} // namespace QEL

#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace QEL
{

// Which fonts draw the content's texts: every script found in the texts of the three content files
// (phrases' "text", conversations' and topics' "name") with the font file that draws it, and every
// character no font of the table has. Used by `qel-content fonts` and, for the warnings, by the checker.
class FontReport
{
public:
    struct Script
    {
        std::string tag;  // ISO 15924, "Zsye" for emoji
        std::string font; // file name; "" when no font has its first character
    };
    struct Missing
    {
        std::string file; // "convs.json"
        std::string path; // "[3].dialogue[0].sentence[1].text"
        char32_t codePoint = 0;
    };

    // Files that are missing or not JSON are skipped: the checker reports those. One that the content
    // reader refuses (not a regular file, too large) is skipped and named in `unreadable`.
    static FontReport Of(const std::string& dataDir, const std::string& shippedFont);

    // The listing; 0 when every character has a font, 1 otherwise, 2 when a file could not be read.
    int Print(std::ostream& out) const;
    static std::string CodePoint(char32_t cp); // "U+0627"

    std::vector<Script> scripts; // in the order first met
    std::vector<Missing> missing;
    std::vector<std::string> unreadable; // "convs.json: cannot read PATH: it is not a regular file"
};

} // namespace QEL

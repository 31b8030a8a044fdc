#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace QEL
{

// One board of the Open Board Format, as far as the import reads it: its buttons and pictures, the
// grid that orders them and its translations. Ids that files write as numbers are held as their text.
// Each part keeps the JSON path it came from, so that the import's report can point at it.
class ObfBoard
{
public:
    // Where a button leads; any of the ways a file may name the board.
    struct Link
    {
        std::optional<std::string> id;
        std::optional<std::string> url;
        std::optional<std::string> dataUrl;
        std::optional<std::string> path;
    };

    struct Button
    {
        std::string id;
        std::optional<std::string> label;
        std::optional<std::string> vocalization;
        std::optional<std::string> imageId;
        std::optional<std::string> backgroundColor;
        std::optional<Link> loadBoard;
        std::vector<std::string> actions; // "action" and "actions" together: ":clear", "+a", ...
        bool hidden = false;
        std::string jsonPath; // "buttons[3]"
    };

    struct Image
    {
        std::string id;
        std::optional<std::string> data; // a data URI
        std::optional<std::string> path; // inside the package
        std::optional<std::string> url;
        std::optional<std::string> symbol; // a symbol set's name for it, kept for the report
        std::string contentType;           // "" when not given
        std::string license;               // the licence object as minified JSON, "" when none
        std::string jsonPath;              // "images[2]"
    };

    std::string file; // where the board came from: the .obf file's name, or its path in the package
    std::string id;
    std::string locale;
    std::string name;
    std::vector<Button> buttons;
    std::vector<Image> images;
    std::optional<std::vector<std::vector<std::optional<std::string>>>> gridOrder; // rows of button ids
    std::map<std::string, std::map<std::string, std::string>> strings;             // locale -> label -> text
    std::string license; // minified JSON, "" when none

    // The buttons in the order a reader meets them: the grid's rows top to bottom, each left to right,
    // skipping empty cells and ids no button has; without a grid, the buttons as listed. Buttons that
    // the grid does not place are not on the board and are left out. Indices into `buttons`.
    std::vector<size_t> ReadingOrder() const;
    const Image* FindImage(const std::string& imageId) const;
    // `text` translated for `forLocale` (exactly, else by its language), or `text` itself.
    std::string Translate(const std::string& text, const std::string& forLocale) const;
};

} // namespace QEL

/*
 * Turns a content error into one line of text by joining the file's path, a position if one can be
 * found, the JSON path and the detail, leaving out whichever part is missing.
 */
#include "flow/ContentErrorText.h"

#include "model/ContentReader.h"

#include <filesystem>
#include <optional>
#include <regex>

namespace QEL
{

std::string ContentErrorText::PathOf(const std::string& dataFolder, const std::string& file)
{
    return dataFolder + (file == "settings.json" ? "/" : "/content/") + file;
}

std::string ContentErrorText::Of(const ContentError& error, const std::string& dataFolder,
                                 JsonLocate* locator, std::size_t readAtMost)
{
    // Without a file there is no path to build or text to search, so the error's own message is
    // returned.
    if (error.File().empty())
        return error.what();
    const std::string path = PathOf(dataFolder, error.File());
    std::optional<JsonLocate::Place> place;
    if (error.Path().empty())
    {
        // A syntax error has its place in its message already.
        static const std::regex syntaxPlace("at line ([0-9]+), column ([0-9]+)");
        std::smatch m;
        if (std::regex_search(error.Detail(), m, syntaxPlace))
            place = JsonLocate::Place{std::stoul(m[1].str()), std::stoul(m[2].str())};
    }
    else if (locator != nullptr)
        place = locator->Find(error.Path());
    else
    {
        std::error_code failed;
        // The error_code overload reports a missing file through `failed` instead of throwing; a
        // `readAtMost` of 0 rules out reading any file that has content.
        const auto size = std::filesystem::file_size(path, failed);
        if (!failed && size <= readAtMost)
        {
            try
            {
                const std::string text = ContentReader::ReadFile(path);
                JsonLocate own(text);
                place = own.Find(error.Path());
            }
            catch (const ContentError&)
            {
                // Gone or changed since: the file's path is still told.
            }
        }
    }
    std::string text = path;
    if (place)
        text += ":" + std::to_string(place->line) + ":" + std::to_string(place->column);
    if (!error.Path().empty())
        text += ": " + error.Path();
    if (!error.Detail().empty())
        text += ": " + error.Detail();
    return text;
}

} // namespace QEL

/*
 * Joins file, path and detail into the one message that what() gives, and keeps each for its
 * getter.
 */
#include "model/ContentError.h"

namespace QEL
{
namespace
{

std::string Compose(const std::string& file, const std::string& path, const std::string& detail)
{
    std::string text = file;
    if (!path.empty())
        text += (text.empty() ? "" : ": ") + path;
    if (!detail.empty())
        text += (text.empty() ? "" : ": ") + detail;
    return text;
}

} // namespace

// The base is built first, so Compose reads the strings before they are moved.
ContentError::ContentError(std::string file, std::string path, std::string detail)
    : std::runtime_error(Compose(file, path, detail)), _file(std::move(file)), _path(std::move(path)),
      _detail(std::move(detail))
{
}

} // namespace QEL

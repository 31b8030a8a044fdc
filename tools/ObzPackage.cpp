/*
 * Opens a zip package read-only with libzip and hands out its entries as strings. The archive
 * handle is acquired in the constructor and released in the destructor, and entry lookups in
 * between go through it. Normalise is a separate step that turns a path written in a package into
 * one plain form; Has and Read look up the path exactly as given, so a caller that wants that form
 * must call it first.
 */
#include "tools/ObzPackage.h"

#include "model/ContentError.h"

#include <filesystem>
#include <vector>
#include <zip.h>

namespace QEL
{

ObzPackage::ObzPackage(const std::string& file) : _label(std::filesystem::path(file).filename().string())
{
    int code = 0;
    // Without the library's stricter consistency checks: packages come from many zip writers, and
    // each entry's checksum is still tested as it is read.
    _zip = zip_open(file.c_str(), ZIP_RDONLY, &code);
    if (_zip == nullptr)
    {
        // zip_open gives a bare code, which needs an error object to become words. The text
        // belongs to that object, so it is copied before zip_error_fini.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ContentError(_label, "", "not a readable zip package: " + why);
    }
}

ObzPackage::~ObzPackage()
{
    // Discarding closes the archive without writing anything back to the file.
    if (_zip != nullptr)
        zip_discard(_zip);
}

// Resolves the path piece by piece without touching the disk: "a/./b/../c\d" becomes "a/c/d".
// There is no result for an absolute path, one that climbs above the package's top, such as
// "../x", or one with nothing left, such as "a/..". A NUL is refused because the lookups pass the
// path as a C string, which would end there.
std::optional<std::string> ObzPackage::Normalise(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.front() == '\\' ||
        (path.size() >= 2 && path[1] == ':')) // a drive letter
        return std::nullopt;
    std::vector<std::string> pieces;
    std::string piece;
    // Closes the piece gathered so far; false means that ".." had no folder left to leave. Empty
    // pieces, as in "a//b", and "." are dropped.
    auto take = [&]() -> bool {
        if (piece == "..")
        {
            if (pieces.empty())
                return false;
            pieces.pop_back();
        }
        else if (!piece.empty() && piece != ".")
            pieces.push_back(piece);
        piece.clear();
        return true;
    };
    for (char c : path)
    {
        if (c == '/' || c == '\\')
        {
            if (!take())
                return std::nullopt;
        }
        else if (c == '\0')
            return std::nullopt;
        else
            piece += c;
    }
    // The last piece has no separator behind it, so it is taken here.
    if (!take() || pieces.empty())
        return std::nullopt;
    std::string normal;
    for (const std::string& p : pieces)
        normal += (normal.empty() ? "" : "/") + p;
    return normal;
}

bool ObzPackage::Has(const std::string& path) const
{
    return zip_name_locate(_zip, path.c_str(), ZIP_FL_ENC_GUESS) >= 0;
}

std::string ObzPackage::Read(const std::string& path, std::size_t maxBytes) const
{
    zip_int64_t index = zip_name_locate(_zip, path.c_str(), ZIP_FL_ENC_GUESS);
    if (index < 0)
        throw ContentError(_label, path, "the package holds no such file");
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size may be used only when libzip marks it as known, so the flag is tested before the
    // limit and the buffer rely on it.
    if (zip_stat_index(_zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
        throw ContentError(_label, path, std::string("cannot read the entry: ") + zip_strerror(_zip));
    // Tested before the buffer is made, so that an oversized entry costs no memory.
    if (stat.size > maxBytes)
        throw ContentError(_label, path,
                           "too large: " + std::to_string(stat.size) + " bytes, more than " +
                               std::to_string(maxBytes));
    zip_file_t* entry = zip_fopen_index(_zip, static_cast<zip_uint64_t>(index), 0);
    if (entry == nullptr)
        throw ContentError(_label, path, std::string("cannot open the entry: ") + zip_strerror(_zip));
    // The size in the directory is only what the package says; the reading is bounded by it too.
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    std::size_t got = 0;
    // zip_fread may deliver less than asked, so it is called until the buffer is full; 0 means the
    // data ended early and a negative result is an error. Both are sorted out below.
    while (got < bytes.size())
    {
        zip_int64_t n = zip_fread(entry, bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // Tries one byte past the stated size. Getting one shows that the entry is longer than stated,
    // and reaching the end lets libzip compare the checksum, whose failure then shows in the
    // entry's error.
    char extra = 0;
    const bool longer = got == bytes.size() && zip_fread(entry, &extra, 1) > 0;
    // Text and code are taken before zip_fclose, which frees the entry together with its error.
    std::string why = zip_error_strerror(zip_file_get_error(entry));
    const bool failed = zip_error_code_zip(zip_file_get_error(entry)) != ZIP_ER_OK;
    zip_fclose(entry);
    if (failed || got != bytes.size() || longer)
        throw ContentError(_label, path,
                           "cannot read the entry whole" + (failed ? ": " + why : std::string()));
    return bytes;
}

} // namespace QEL

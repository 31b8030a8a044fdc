#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

typedef struct zip zip_t;

namespace QEL
{

// An .obz package (a zip file) opened for reading its entries by path. Paths are taken as the
// format gives them, relative to the package's root; one that leaves the package is refused before
// anything is read. Errors are ContentErrors naming the package's file.
class ObzPackage
{
public:
    // Throws when the file is no zip archive the library can read.
    explicit ObzPackage(const std::string& file);
    ~ObzPackage();
    ObzPackage(const ObzPackage&) = delete;
    ObzPackage& operator=(const ObzPackage&) = delete;

    // The path with "." pieces and "a/.." pairs taken out and "\" read as "/"; nothing when it is
    // absolute or climbs out of the package's root.
    static std::optional<std::string> Normalise(std::string_view path);

    bool Has(const std::string& path) const;
    // The whole entry; throws when it is missing, larger than maxBytes or cannot be read whole.
    std::string Read(const std::string& path, std::size_t maxBytes) const;
    const std::string& Label() const { return _label; }

private:
    zip_t* _zip = nullptr;
    std::string _label; // the package's file name, for messages
};

} // namespace QEL

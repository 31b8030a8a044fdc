// The board import's readers on any bytes: the input is read as an Open Board Format board, as a
// package's manifest, as a data URI and as a path in a package. Each either reads or raises a content
// error; a board's reading order names only its own buttons, each once; a path that is accepted stays
// inside the package.
#include "model/ContentError.h"
#include "tools/DataUri.h"
#include "tools/ObfReader.h"
#include "tools/ObzPackage.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace
{

void Fail(const char* what, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", what, text.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        QEL::ObfBoard board = QEL::ObfReader::ParseBoard(text, "board.obf");
        std::set<size_t> seen;
        for (size_t i : board.ReadingOrder())
            if (i >= board.buttons.size() || !seen.insert(i).second)
                Fail("the reading order names a button twice or one that is not there", text);
        for (const auto& button : board.buttons)
            if (button.label)
                board.Translate(*button.label, board.locale);
    }
    catch (const QEL::ContentError&)
    {
    }
    try
    {
        QEL::ObfReader::ParseManifest(text, "manifest.json");
    }
    catch (const QEL::ContentError&)
    {
    }
    QEL::DataUri::Decode(text);
    if (auto path = QEL::ObzPackage::Normalise(text))
    {
        if (path->empty() || path->front() == '/' || path->find('\\') != std::string::npos || *path == ".." ||
            path->starts_with("../") || path->find("/../") != std::string::npos || path->ends_with("/.."))
            Fail("a path out of the package was accepted", text);
    }
    return 0;
}

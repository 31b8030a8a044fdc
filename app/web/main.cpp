#include "app/web/PageOptions.h"
#include "app/web/WebRun.h"

#include <unicode/udata.h>

#include <cstdio>
#include <emscripten.h>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// ICU's data is not linked in: the page packs a trimmed archive, handed to ICU before its first use.
bool LoadIcuData(const char* path)
{
    static std::vector<char> data; // ICU reads it for as long as the page runs
    std::ifstream in(path, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    UErrorCode status = U_ZERO_ERROR;
    if (!data.empty())
        udata_setCommonData(data.data(), &status);
    if (data.empty() || U_FAILURE(status))
    {
        std::fprintf(stderr, "qel: cannot load the text data %s: %s\n", path, u_errorName(status));
        return false;
    }
    return true;
}

void Step(void* run)
{
    // An exception must not leave through the browser's loop, which would stop the game unsaid.
    try
    {
        static_cast<QEL::WebRun*>(run)->Frame();
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "qel: %s\n", e.what());
        emscripten_cancel_main_loop();
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    std::optional<QEL::PageOptions> options =
        QEL::PageOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options)
    {
        std::fprintf(stderr, "qel: %s\n", error.c_str());
        return 2;
    }
    if (!LoadIcuData("/icu/icudt.dat"))
        return 1;
    // The page lives as long as the game: the run is never destroyed.
    auto* run = new QEL::WebRun();
    if (!run->Start(std::move(*options)))
        return 1;
    emscripten_set_main_loop_arg(&Step, run, 0, false);
    return 0;
}

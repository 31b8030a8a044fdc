// The picture store's URL handling and file naming, and its check of downloaded bytes: the input is
// taken as a URL and as a downloaded body. File names are always 32 lower-case hexadecimal digits and
// ".png", the same for URLs that differ only in letter case; normalising leaves no ".svg"; the picture
// check never reads past the bytes it is given.
#include "media/CardImage.h"
#include "platform/base/Log.h"
#include "platform/base/Unicode.h"
#include "platform/net/PictureHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace
{

void Fail(const char* what, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", what, text.c_str());
    std::abort();
}

bool IsFileName(const std::string& name)
{
    if (name.size() != 36 || !name.ends_with(".png"))
        return false;
    for (size_t i = 0; i < 32; ++i)
    {
        char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::string AsciiUpper(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Platform::Log::SetSink([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using QEL::CardImage;
    std::string url(reinterpret_cast<const char*>(data), size);

    std::string normalised = CardImage::Normalise(url);
    if (normalised.find(".svg") != std::string::npos)
        Fail("normalising left an .svg", url);
    if (CardImage::IsFetchable(url) != CardImage::IsFetchable(normalised))
        Fail("normalising changed whether the URL is fetched", url);
    std::string name = CardImage::LocalFileName(normalised);
    if (!IsFileName(name))
        Fail("not a file name", name);
    if (CardImage::LocalFileName(AsciiUpper(normalised)) != name)
        Fail("letter case changed the file name", url);

    // The same bytes as a download: the header is read from exactly these bytes, never past them.
    std::vector<char> body(data, data + size);
    CardImage::CheckPicture(std::string_view(body.data(), body.size()));
    Platform::PictureHeader::Read(std::string_view(body.data(), body.size()));
    return 0;
}

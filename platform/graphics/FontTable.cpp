#include "platform/graphics/FontTable.h"

#include "platform/base/Log.h"

#include <SDL_ttf.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <unordered_map>

namespace Platform
{

namespace
{

struct FontFile
{
    const char* name;
    long index = 0;
};

// The Noto files that Debian's fonts-noto-core, fonts-noto-cjk and fonts-noto-color-emoji install,
// under the names Android's /system/fonts uses too. A script with several entries takes the first
// that is installed and falls back to the next for what it lacks. The CJK collection holds the
// Japanese (0), Korean (1) and simplified Chinese (2) faces, which draw shared Han characters the
// way each language writes them.
struct ScriptFonts
{
    const char* script;
    std::vector<FontFile> files;
};

const std::vector<ScriptFonts>& Table()
{
    static const std::vector<ScriptFonts> table = {
        {"Arab", {{"NotoSansArabic-Regular.ttf"}, {"NotoNaskhArabic-Regular.ttf"}}},
        {"Armn", {{"NotoSansArmenian-Regular.ttf"}}},
        {"Beng", {{"NotoSansBengali-Regular.ttf"}}},
        {"Deva", {{"NotoSansDevanagari-Regular.ttf"}}},
        {"Ethi", {{"NotoSansEthiopic-Regular.ttf"}}},
        {"Geor", {{"NotoSansGeorgian-Regular.ttf"}}},
        {"Gujr", {{"NotoSansGujarati-Regular.ttf"}}},
        {"Guru", {{"NotoSansGurmukhi-Regular.ttf"}}},
        {"Hang", {{"NotoSansCJK-Regular.ttc", 1}}},
        {"Hani", {{"NotoSansCJK-Regular.ttc", 2}}},
        {"Hebr", {{"NotoSansHebrew-Regular.ttf"}}},
        {"Hira", {{"NotoSansCJK-Regular.ttc", 0}}},
        {"Kana", {{"NotoSansCJK-Regular.ttc", 0}}},
        {"Khmr", {{"NotoSansKhmer-Regular.ttf"}}},
        {"Knda", {{"NotoSansKannada-Regular.ttf"}}},
        {"Laoo", {{"NotoSansLao-Regular.ttf"}}},
        {"Mlym", {{"NotoSansMalayalam-Regular.ttf"}}},
        {"Mymr", {{"NotoSansMyanmar-Regular.ttf"}}},
        {"Sinh", {{"NotoSansSinhala-Regular.ttf"}}},
        {"Taml", {{"NotoSansTamil-Regular.ttf"}}},
        {"Telu", {{"NotoSansTelugu-Regular.ttf"}}},
        {"Thai", {{"NotoSansThai-Regular.ttf"}}},
        {"Zsye", {{"NotoColorEmoji.ttf"}}},
    };
    return table;
}

// Tried after a script's own faces (and for Latin, Greek, Cyrillic and the common characters after
// the shipped font): what the shipped font lacks is often a symbol, a Han character or an emoji.
const std::vector<FontFile>& Fallbacks()
{
    static const std::vector<FontFile> fallbacks = {
        {"NotoSans-Regular.ttf"},     {"NotoSansSymbols-Regular.ttf"}, {"NotoSansSymbols2-Regular.ttf"},
        {"NotoSansMath-Regular.ttf"}, {"NotoSansCJK-Regular.ttc", 2},  {"NotoColorEmoji.ttf"},
    };
    return fallbacks;
}

// A size to open faces at for coverage look-ups only.
constexpr int kProbeSize = 16;

} // namespace

struct FontTable::Coverage
{
    std::vector<TTF_Font*> fonts; // by face, opened on first use; owned
    std::vector<bool> failed;
    std::unordered_map<std::uint64_t, bool> has;     // (face << 32 | cp) -> the face has cp
    std::unordered_map<std::uint64_t, int> resolved; // (script tag << 32 | cp) -> the face FaceFor chose

    ~Coverage()
    {
        const std::lock_guard lock(FontTable::LibraryMutex());
        for (TTF_Font* font : fonts)
            if (font != nullptr)
                TTF_CloseFont(font);
    }
};

std::mutex& FontTable::LibraryMutex()
{
    static std::mutex mutex;
    return mutex;
}

FontTable::FontTable(std::string primaryPath, std::vector<std::string> folders)
    : _coverage(std::make_unique<Coverage>())
{
    {
        // Font tables are made on more than one thread: two first calls at once would each start a
        // FreeType library, and one would be lost.
        const std::lock_guard lock(LibraryMutex());
        if (TTF_WasInit() == 0)
            TTF_Init();
    }
    _faces.push_back({std::move(primaryPath), 0, false});

    auto faceOf = [&](const FontFile& file) -> int {
        for (const std::string& folder : folders)
        {
            std::error_code error;
            std::filesystem::path path = std::filesystem::path(folder) / file.name;
            if (!std::filesystem::is_regular_file(path, error))
                continue;
            for (size_t i = 0; i < _faces.size(); ++i)
                if (_faces[i].path == path.string() && _faces[i].index == file.index)
                    return static_cast<int>(i);
            _faces.push_back(
                {path.string(), file.index, std::string_view(file.name) == "NotoColorEmoji.ttf"});
            return static_cast<int>(_faces.size() - 1);
        }
        return -1;
    };
    for (const ScriptFonts& entry : Table())
    {
        std::vector<int> faces;
        for (const FontFile& file : entry.files)
            if (int face = faceOf(file); face >= 0)
                faces.push_back(face);
        _scripts.emplace_back(entry.script, std::move(faces));
    }
    _fallbacks.push_back(0);
    for (const FontFile& file : Fallbacks())
        if (int face = faceOf(file);
            face >= 0 && std::find(_fallbacks.begin(), _fallbacks.end(), face) == _fallbacks.end())
            _fallbacks.push_back(face);
    _coverage->fonts.assign(_faces.size(), nullptr);
    _coverage->failed.assign(_faces.size(), false);
}

FontTable::~FontTable() = default;

std::vector<std::string> FontTable::SystemFolders()
{
#if defined(__ANDROID__)
    return {"/system/fonts"};
#elif defined(__EMSCRIPTEN__)
    // The page fetches the files its content needs into this folder before the game starts.
    return {"/fonts"};
#else
    return {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto"};
#endif
}

std::vector<std::string> FontTable::FilesFor(std::string_view script)
{
    std::vector<std::string> files;
    auto add = [&](const char* name) {
        if (std::find(files.begin(), files.end(), name) == files.end())
            files.emplace_back(name);
    };
    if (script == "Zyyy")
    {
        for (const FontFile& file : Fallbacks())
            if (std::none_of(Table().begin(), Table().end(), [&](const ScriptFonts& entry) {
                    return std::any_of(entry.files.begin(), entry.files.end(), [&](const FontFile& f) {
                        return std::string_view(f.name) == file.name;
                    });
                }))
                add(file.name);
        return files;
    }
    for (const ScriptFonts& entry : Table())
        if (entry.script == script)
            for (const FontFile& file : entry.files)
                add(file.name);
    return files;
}

std::vector<int> FontTable::FacesFor(std::string_view script) const
{
    std::vector<int> faces;
    for (const auto& [tag, own] : _scripts)
        if (tag == script)
            faces = own;
    for (int face : _fallbacks)
        if (std::find(faces.begin(), faces.end(), face) == faces.end())
            faces.push_back(face);
    return faces;
}

int FontTable::FaceFor(char32_t cp, std::string_view script)
{
    // Content checks ask for every character of megabytes of text: each answer is kept by script and
    // code point.
    std::uint64_t tag = 0;
    for (char c : script.substr(0, 4))
        tag = (tag << 8) | static_cast<unsigned char>(c);
    const std::uint64_t resolvedKey = (tag << 32) | cp;
    if (auto known = _coverage->resolved.find(resolvedKey); known != _coverage->resolved.end())
        return known->second;
    int found = -1;
    for (int face : FacesFor(script))
    {
        std::uint64_t key = (static_cast<std::uint64_t>(face) << 32) | cp;
        auto it = _coverage->has.find(key);
        if (it == _coverage->has.end())
        {
            auto index = static_cast<size_t>(face);
            TTF_Font*& font = _coverage->fonts[index];
            if (font == nullptr && !_coverage->failed[index])
            {
                {
                    const std::lock_guard lock(LibraryMutex());
                    font = TTF_OpenFontIndex(_faces[index].path.c_str(), kProbeSize, _faces[index].index);
                }
                if (font == nullptr)
                {
                    Log::Warning("text: cannot open font " + _faces[index].path + ": " + TTF_GetError());
                    _coverage->failed[index] = true;
                }
            }
            bool has = font != nullptr && TTF_GlyphIsProvided32(font, cp) != 0;
            it = _coverage->has.emplace(key, has).first;
        }
        if (it->second)
        {
            found = face;
            break;
        }
    }
    _coverage->resolved.emplace(resolvedKey, found);
    return found;
}

std::string FontTable::FaceName(int face) const
{
    if (face < 0 || static_cast<size_t>(face) >= _faces.size())
        return "";
    const Face& f = _faces[static_cast<size_t>(face)];
    std::string name = std::filesystem::path(f.path).filename().string();
    if (f.path.ends_with(".ttc"))
        name += "#" + std::to_string(f.index);
    return name;
}

std::string FontTable::ScriptOf(char32_t cp)
{
    // Most text is ASCII, and none of it is an emoji.
    if (cp < 0x80)
        return (cp | 0x20) >= 'a' && (cp | 0x20) <= 'z' ? "Latn" : "Zyyy";
    auto c = static_cast<UChar32>(cp);
    // Emoji_Presentation characters show as emoji by themselves; others (digits, ©) only with a
    // variation selector, which the text drawing looks at.
    if (u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION) || u_hasBinaryProperty(c, UCHAR_REGIONAL_INDICATOR))
        return "Zsye";
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(c, &status);
    if (U_FAILURE(status))
        return "Zzzz";
    const char* tag = uscript_getShortName(script);
    return tag != nullptr ? tag : "Zzzz";
}

bool FontTable::JoinsEmoji(char32_t cp)
{
    auto c = static_cast<UChar32>(cp);
    return cp == 0x200D || cp == 0xFE0F || cp == 0x20E3 || (cp >= 0xE0020 && cp <= 0xE007F) ||
           u_hasBinaryProperty(c, UCHAR_EMOJI_MODIFIER);
}

} // namespace Platform

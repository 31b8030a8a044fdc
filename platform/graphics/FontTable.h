#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{

// Which font file draws which script. Each script has a list of faces tried in order, then the
// common fallbacks; a code point is drawn from the first face of that list that has it. The shipped
// Latin font is face 0; every other face is looked up by file name in the system's font folders
// (Debian's Noto packages on Linux, /system/fonts on Android), and a face whose file is missing is
// left out. Used by the text drawing and by the authors' font report; one instance per user, not
// thread-safe (it keeps its coverage look-ups).
class FontTable
{
public:
    struct Face
    {
        std::string path;
        long index = 0;      // the face within a collection (.ttc)
        bool colour = false; // a colour bitmap font, drawn at its own size and scaled
    };

    // `primaryPath` is the shipped Latin font; `folders` are searched in order for the other files.
    FontTable(std::string primaryPath, std::vector<std::string> folders);
    ~FontTable();
    FontTable(const FontTable&) = delete;
    FontTable& operator=(const FontTable&) = delete;

    // Where this system keeps its fonts.
    static std::vector<std::string> SystemFolders();
    // The file names that draw `script` (an ISO 15924 tag), in the order tried, without the common
    // fallbacks: what a system that fetches its fonts (the page) must have for that script's text.
    // For "Zyyy" the common fallbacks' files that no script lists (symbols, maths).
    static std::vector<std::string> FilesFor(std::string_view script);
    // Held while a font is opened or closed: every font shares one FreeType library, which fonts may
    // not be opened in or closed from on two threads at once (the start-up content check reads fonts
    // on its own thread while the game draws).
    static std::mutex& LibraryMutex();

    const std::vector<Face>& Faces() const { return _faces; }
    // Indices into Faces(), in the order they are tried for `script` (an ISO 15924 tag).
    std::vector<int> FacesFor(std::string_view script) const;
    // The first face for `script` that has `cp`; -1 when no face has it.
    int FaceFor(char32_t cp, std::string_view script);
    // The face's file name without its folder, for reports.
    std::string FaceName(int face) const;

    // The ISO 15924 tag of the code point's script: "Zsye" for a character shown as emoji, "Zyyy" for
    // common characters (digits, punctuation, spaces), "Zinh" for marks that take their base's script.
    static std::string ScriptOf(char32_t cp);
    // True for characters that belong to the emoji before them (joiners, variation selectors,
    // skin tones, tags, keycaps).
    static bool JoinsEmoji(char32_t cp);

private:
    struct Coverage;

    std::vector<Face> _faces;
    std::vector<std::pair<std::string, std::vector<int>>> _scripts; // script tag -> faces
    std::vector<int> _fallbacks;
    std::unique_ptr<Coverage> _coverage;
};

} // namespace Platform

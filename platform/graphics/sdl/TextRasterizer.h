#pragma once

#include "platform/graphics/FontTable.h"
#include "platform/graphics/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

namespace Platform
{

// Draws laid-out text into surfaces with SDL_ttf: each run shaped by HarfBuzz with its own script and
// direction, from the face the font table chose, the runs of a line side by side on one baseline and
// the lines centred. A colour emoji face (a bitmap font of one size) is drawn at its size and scaled to
// the line. Private to the graphics module.
class TextRasterizer
{
public:
    explicit TextRasterizer(std::string primaryPath);
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // The text as one ARGB8888 surface (owned by the caller), wrapped at wrapWidth pixels (0: only at
    // '\n'); nullptr for empty text or when not even the shipped font opens.
    SDL_Surface* Render(const std::string& text, int pixelSize, SDL_Color colour, int wrapWidth);
    // One run alone, as the text path shapes it.
    SDL_Surface* RenderRun(const TextRun& run, int pixelSize, SDL_Color colour);
    int Measure(const TextRun& run, int pixelSize);

    FontTable& Fonts() { return _fonts; }

private:
    struct Metrics
    {
        int ascent = 0;
        int descent = 0; // positive, below the baseline
        double scale = 1.0;
    };
    // The face at this size, with the run's script and direction set; nullptr when it cannot open.
    TTF_Font* Prepared(const TextRun& run, int pixelSize, Metrics& metrics);
    TTF_Font* Open(int face, int pixelSize);

    FontTable _fonts;
    std::map<std::pair<int, int>, TTF_Font*> _open; // (face, pixel size) -> font, owned
    std::map<std::pair<int, int>, bool> _failed;
};

} // namespace Platform

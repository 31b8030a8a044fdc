#pragma once

#include <memory>

struct SDL_Surface;

namespace Platform
{

class Picture;

// Takes a decoder's surface, whatever its layout, into a picture's RGBA rows, and frees the surface;
// nullptr for a null surface or one that cannot be converted.
std::shared_ptr<Picture> PictureFromSurface(SDL_Surface* surface);

} // namespace Platform

#pragma once

#include <string>
#include <vector>

namespace QEL
{

// What the game manager relies on of the picture store.
class IQELImageStore
{
public:
    virtual ~IQELImageStore() = default;

    // Fetches the listed pictures that are not on the device yet; returns when they are (or have
    // failed), so that the cards drawn next can show them.
    virtual void LoadImages(const std::vector<std::string>& urls) = 0;
};

} // namespace QEL

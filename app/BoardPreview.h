#pragma once

#include <string>

namespace Platform
{
class Scene;
}

namespace QEL
{

// The shell's `--scene board --sentence "NAME:INDEX"`: sentence INDEX of the conversation NAME in
// dataDir's convs.json on the game's board, to be played by hand (drag the cards, swipe to send).
// Once a send is over the same sentence is drawn again for the other side. A bad name or index
// throws std::invalid_argument, unreadable content std::runtime_error, with the reason.
class BoardPreview
{
public:
    // `autoplay`: the preview plays by itself through the pointer (for headless runs).
    static void Build(Platform::Scene& scene, const std::string& dataDir, const std::string& sentence,
                      bool autoplay);
};

} // namespace QEL

#pragma once

#include "platform/core/Component.h"

#include <array>
#include <string>

namespace Platform
{
class Text;
}

namespace QEL
{

// Praise for a correct card: picks one of seven short messages and, 1.5 s later, fires a confetti
// burst at the world origin and has the host speak the message. The label only carries the text; it
// stays at zero scale, so the praise is heard, not seen. The board calls Show after attaching a
// correct option; each call praises on its own.
class QELApplause : public Platform::Component
{
public:
    void Show();

    static constexpr std::array<const char*, 7> Messages = {
        "Good Job!",  "That is correct!", "That is right!", "Well done!",
        "Very good!", "Perfect!",         "Nice Work!",
    };

    Platform::Text* _text = nullptr; // the label, set by the template; not owned

protected:
    void Start() override;
    // The praise's size follows the screen's width.
    void OnScreenResized() override;
};

} // namespace QEL

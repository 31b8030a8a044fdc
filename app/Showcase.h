#pragma once

namespace Platform
{
class Scene;
}

namespace QEL
{

// The shell's scene until the game scene exists: a tour of the engine layer on one screen. Two
// picture cards with captions (one rocking on a turn, one mirrored), a card turning about y, a box
// floating on water with rising bubbles, repeated confetti bursts, icon buttons that play cues
// when clicked, and the music through the mixer.
class Showcase
{
public:
    static void Build(Platform::Scene& scene);
};

} // namespace QEL

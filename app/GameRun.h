#pragma once

#include "platform/core/Component.h"

#include <cstdint>
#include <string>

namespace Platform
{
class Scene;
}

namespace QEL
{

class Autoplayer;
class QELGameManager;
class QELKeyFocus;
class QELPlayArea;
class QELScratch;

// The shell's game: the game scene, and `--conversation NAME` played once the manager has started
// up, as if it had been taken on the top-level picker.
class GameRun : public Platform::Component
{
public:
    static GameRun& Build(Platform::Scene& scene, std::string first);

    // Conversations other than pickers played to their end.
    int Ended() const;
    // No reward showing and a conversation (after an end: the next picker) on screen.
    bool Settled() const;
    // Set when `first` names no conversation of the content: the shell exits with status 2.
    bool UnknownConversation() const { return _unknown; }
    // The content or settings files changed (--watch): the game reads them again.
    void ContentChanged();
    QELPlayArea* PlayArea() const { return _playArea; }
    QELScratch* Scratch() const { return _scratch; }
    QELKeyFocus* Focus() const { return _focus; }
    QELGameManager* Manager() const { return _manager; }

    // The game plays by itself from here on, with `input` ("drag", "tap", "keys", "scan") and `seed`;
    // the player is a component of the same scene.
    Autoplayer& StartAutoplayer(std::uint64_t seed, const std::string& input);

    // The autoplayer, when the game plays by itself.
    Autoplayer* autoplayer = nullptr;

protected:
    void Update() override;

private:
    std::string _first;
    bool _unknown = false;
    QELGameManager* _manager = nullptr;
    QELPlayArea* _playArea = nullptr;
    QELScratch* _scratch = nullptr;
    QELKeyFocus* _focus = nullptr;
};

} // namespace QEL

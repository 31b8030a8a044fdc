#pragma once

#include "model/Conversation.h"
#include "platform/core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{
class Scene;
}

namespace QEL
{

class QELPlayArea;

// The shell's game: the game scene, and the conversations of the data folder played one after
// another on its play area, from `first` (or the first of the file) onwards, back to the first
// after the last. Counts the conversations that have ended, for --autoplay's limit.
class GameRun : public Platform::Component
{
public:
    // Builds the scene and the run; throws std::runtime_error when the content cannot be read, has
    // no conversation, or has none named `first` (when it is not empty).
    static GameRun& Build(Platform::Scene& scene, const std::string& dataDir, const std::string& first);

    int Ended() const { return _ended; }
    QELPlayArea* PlayArea() const { return _playArea; }

protected:
    void Start() override;

private:
    void PlayNext();

    std::vector<std::shared_ptr<Conversation>> _convs; // those with a name, in file order
    size_t _next = 0;
    int _ended = 0;
    QELPlayArea* _playArea = nullptr;
};

} // namespace QEL

#pragma once

namespace QEL
{

// What the game manager relies on of the audio manager.
class IQELMusic
{
public:
    virtual ~IQELMusic() = default;

    // (Re)starts the background music; called at every hand-over of a conversation.
    virtual void MusicStart() = 0;
};

} // namespace QEL

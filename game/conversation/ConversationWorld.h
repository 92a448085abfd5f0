// What a conversation asks of the world of its room, which implements it
// (game/world/World.h): the letterbox around the talk, and the heroine's silence when
// a line starts a voice of its own.
#pragma once

class ConversationWorld
{
public:
    virtual void showLetterbox() = 0;
    virtual void hideLetterbox() = 0;
    // Stops the heroine's voice; nothing when the room has no heroine.
    virtual void stopHeroineVoice() = 0;

protected:
    ~ConversationWorld() = default;
};

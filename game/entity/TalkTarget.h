// What the world needs of a character the heroine can talk to: the character offers
// itself during its tick, and the world picks the nearest one each frame and either
// starts the conversation or lets the character show or hide its prompt.
#pragma once

#include <cstdint>

class Object;

class TalkTarget
{
public:
    // Mode values the world treats apart.
    static constexpr uint16_t kModeWaiting = 100; // no prompt while the wait counter runs
    static constexpr uint16_t kModeHeroineLeftOnly = 24; // considered only while the heroine is not right of it

    // The object that talks, for the world's liveness check.
    virtual Object& getTalkObject() = 0;
    virtual uint16_t getTalkMode() const = 0;
    virtual uint16_t getTalkWait() const = 0;
    virtual float getTalkX() const = 0;
    // The heroine pressed interact while this was the target.
    virtual void beginTalk() = 0;
    // Shows or hides the prompt while this is the target.
    virtual void updatePrompt() = 0;

protected:
    ~TalkTarget() = default;
};
